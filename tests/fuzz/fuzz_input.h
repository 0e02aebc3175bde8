// The input decoder: turns the fuzzer's bytes into the values of the calls, with a bias to
// the values on the edges of something (see the tables in fuzz_input.cpp). The corpus in
// tests/fuzz/corpus is written in this format: changing what a byte means makes the
// committed inputs reach other code.

#ifndef CURVO_FUZZ_INPUT_H
#define CURVO_FUZZ_INPUT_H

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>

#include <cstddef>
#include <cstdint>

namespace CurvoFuzz {

// Bounds of what one read can make: the widget's extent and the length of a label.
constexpr int MaxExtent = 4000;
constexpr int MaxLabelLength = 20000;

// Reads the input front to back; past its end every read yields zeros.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_p(data), m_end(data + size) {}

    bool atEnd() const { return m_p >= m_end; }
    uint8_t byte() { return m_p < m_end ? *m_p++ : 0; }
    uint16_t u16()
    {
        const uint16_t lo = byte();
        return uint16_t(lo | (uint16_t(byte()) << 8));
    }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | (uint32_t(u16()) << 16);
    }
    bool flag() { return byte() & 1; }

    double real();
    int integer();
    float weight();
    int extent();
    QString text(int &budget);
    QColor colour();
    QPen pen();
    QBrush brush();

    QPointF point() { return QPointF(real(), real()); }
    QRectF rect() { return QRectF(real(), real(), real(), real()); }

private:
    const uint8_t *m_p;
    const uint8_t *m_end;
};

} // namespace CurvoFuzz

#endif // CURVO_FUZZ_INPUT_H
