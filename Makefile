# Convenience wrapper: the build itself lives in CMake (CMakePresets.json).
JOBS ?= $(shell nproc)
PRESETS := dev release asan
# The same sources built against Qt 6, debug and sanitizer; make test runs them after the
# others where Qt 6's development packages are installed (scripts/install-deps.sh does).
QT6_PRESETS := qt6 qt6-asan
HAVE_QT6 = [ "$$(dpkg-query -W -f='$${Status}\n' qt6-base-dev qt6-tools-dev libqt6opengl6-dev 2>/dev/null \
                | grep -c '^install ok installed$$')" = 3 ]

.PHONY: all deps gallery test $(addprefix test-,$(PRESETS) $(QT6_PRESETS)) bench refimages fuzz docs install clean \
        python python6 test-python

all: test

deps:
	@scripts/install-deps.sh

# Builds and runs every test in the debug, optimised (-O2) and sanitizer builds, then in the
# Qt 6 debug and sanitizer builds, then the Python bindings' tests (scripts/test.sh).
test: deps
	@presets="$(PRESETS)"; \
	if $(HAVE_QT6); then presets="$$presets $(QT6_PRESETS)"; \
	else echo "== Qt 6 is not installed: skipping $(QT6_PRESETS) =="; fi; \
	JOBS=$(JOBS) scripts/test.sh $$presets

$(addprefix test-,$(PRESETS) $(QT6_PRESETS)): test-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j$(JOBS)
	ctest --preset $* -j$(JOBS)

# The Python bindings (python/README.md): the curvo module against PyQt5 and the dev
# build's library in build/python5, against PyQt6 and the qt6 build's in build/python6.
python: deps
	JOBS=$(JOBS) scripts/python-bindings.sh 5
python6: deps
	JOBS=$(JOBS) scripts/python-bindings.sh 6

# Builds both modules and runs their pytest tests, where the bindings' build dependencies
# are installed (scripts/install-deps.sh does); says what is missing otherwise.
test-python: deps
	@JOBS=$(JOBS) scripts/test-python.sh

# Runs the gallery in a window, or renders its pictures when there is no display.
gallery: deps
	@scripts/gallery.sh

# Renders the gallery's pictures in docs/images/ anew (git diff shows them).
.PHONY: pictures
pictures: deps
	@scripts/pictures.sh

# Paint times against a bare painter and the peers; e.g. BENCH_ARGS="--markdown docs/benchmarks.md".
bench:
	@scripts/install-deps.sh bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j$(JOBS)
	build/bench/bench/curvobench $(BENCH_ARGS)

# Renders the reference images anew into tests/data/, and those of the Qt 6 build into
# tests/data/qt6/, for review (git diff shows them).
refimages: deps
	@presets=dev; if $(HAVE_QT6); then presets="dev qt6"; fi; \
	for p in $$presets; do \
	    cmake --preset $$p >/dev/null && \
	    cmake --build --preset $$p -j$(JOBS) && \
	    CURVO_UPDATE_REFERENCES=1 ctest --preset $$p -R '^(tst_refimages|tst_highdpi|tst_curvolegend)$$' || exit 1; \
	done

# Fuzzes the public API with clang's libFuzzer in build/fuzz for FUZZ_SECONDS (default 600)
# with FUZZ_JOBS parallel workers (default: one per processor, as scripts/fuzz.sh counts
# them); new inputs are merged into tests/fuzz/corpus.
FUZZ_SECONDS ?= 600
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) $(if $(FUZZ_JOBS),FUZZ_JOBS=$(FUZZ_JOBS)) scripts/fuzz.sh

# API documentation (Doxygen); undocumented public API fails the build.
docs: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev --target docs
	@echo "API documentation: build/dev/docs/api/html/index.html"

# Installs the library, its headers, CMake package, pkg-config file, the Designer plug-in
# and the gallery under PREFIX (default /usr/local), from an optimised build without the
# tests in build/install-qt$(QT); QT=6 installs the Qt 6 build. A prefix the user owns
# needs no sudo; for a system prefix run `sudo make install` or install into a DESTDIR.
PREFIX ?= /usr/local
QT ?= 5
install:
	cmake -S . -B build/install-qt$(QT) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_INSTALL_PREFIX="$(abspath $(PREFIX))" -DCURVO_QT_MAJOR_VERSION=$(QT) -DBUILD_TESTING=OFF \
	    >/dev/null
	cmake --build build/install-qt$(QT) -j$(JOBS)
	cmake --install build/install-qt$(QT)

clean:
	rm -rf build
