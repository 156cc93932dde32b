// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/FrameCode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace camdeck::footage {
namespace {

// 8 * 4 = 32 cells, less 4 corners, must equal kIndexBits + kCheckBits = 28, or cellStates would
// run past the bits or leave some out.
constexpr int kCells = kFrameCodeColumns * kFrameCodeRows;
constexpr int kIndexBits = 20;
constexpr int kCheckBits = 8;

// Cells in row-major order; the four corners are references, the rest carry bits.
constexpr int topLeft = 0;
constexpr int topRight = kFrameCodeColumns - 1;
constexpr int bottomLeft = kCells - kFrameCodeColumns;
constexpr int bottomRight = kCells - 1;
constexpr bool isReference(int cell) {
    return cell == topLeft || cell == topRight || cell == bottomLeft || cell == bottomRight;
}
// White references sit on one diagonal, black ones on the other, so a flat or a graded picture
// cannot pass for a code.
constexpr bool referenceIsWhite(int cell) {
    return cell == topLeft || cell == bottomRight;
}

// CRC-8 with polynomial 0x07 and a zero start, over the low three bytes, highest first; that
// covers the 20-bit index. Index 0 gives 0 and index 1 gives 0x07. Writer and reader both call it,
// so a change here makes existing footage unreadable.
std::uint8_t crc8(std::uint32_t value) {
    std::uint8_t crc = 0;
    for (int byte = 2; byte >= 0; --byte) {
        crc ^= static_cast<std::uint8_t>(value >> (8 * byte));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The 28 data bits, most significant first: the index, then its check.
std::array<bool, kIndexBits + kCheckBits> codeBits(std::int64_t frameIndex) {
    // The mask wraps large indices: 1048576 becomes 0. It also keeps the index clear of the check
    // bits once shifted.
    const auto index = static_cast<std::uint32_t>(frameIndex & kMaxFrameIndex);
    const std::uint32_t word = (index << kCheckBits) | crc8(index);
    std::array<bool, kIndexBits + kCheckBits> bits{};
    for (int i = 0; i < int(bits.size()); ++i)
        bits[i] = (word >> (bits.size() - 1 - i)) & 1;
    return bits;
}

// Cell states in cell order: references first filled in, then the data bits.
std::array<bool, kCells> cellStates(std::int64_t frameIndex) {
    const auto bits = codeBits(frameIndex);
    std::array<bool, kCells> white{};
    int next = 0;
    // Bits land in cells 1 to 6, 8 to 23 and 25 to 30. decodeCells must walk the cells in this
    // same order.
    for (int cell = 0; cell < kCells; ++cell)
        white[cell] = isReference(cell) ? referenceIsWhite(cell) : bits[next++];
    return white;
}

QRect cellRect(const QRect& code, int cell) {
    const int column = cell % kFrameCodeColumns;
    const int row = cell / kFrameCodeColumns;
    // Multiplying before dividing makes each cell end where the next begins, with no gaps or
    // overlaps when the size doesn't divide evenly: a width of 100 puts edges at 0, 12, 25, 37,
    // 50.
    const int x0 = code.x() + column * code.width() / kFrameCodeColumns;
    const int x1 = code.x() + (column + 1) * code.width() / kFrameCodeColumns;
    const int y0 = code.y() + row * code.height() / kFrameCodeRows;
    const int y1 = code.y() + (row + 1) * code.height() / kFrameCodeRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The middle half of a cell, away from edges that compression and scaling smear.
QRect sampleRect(const QRect& cell) {
    // A quarter comes off each side, so a cell 160 pixels wide is read over its middle 80. Below 4
    // pixels the quarter rounds to 0 and the full extent is used.
    const int dx = cell.width() / 4;
    const int dy = cell.height() / 4;
    QRect inner = cell.adjusted(dx, dy, -dx, -dy);
    if (inner.width() < 1 || inner.height() < 1)
        inner = QRect(cell.center(), QSize(1, 1));
    return inner;
}

// Shared by both decodeFrameIndex overloads, which differ only in how lumaAt fetches a brightness.
// It averages each cell, derives the threshold from the corners, then rebuilds the word and checks
// it. Any doubt returns -1 rather than a guessed index.
template <typename LumaAt> std::int64_t decodeCells(int width, int height, LumaAt lumaAt) {
    const QRect code = frameCodeRect(width, height);
    // Every cell needs at least one pixel in each direction, or its average would divide by zero.
    if (code.width() < kFrameCodeColumns || code.height() < kFrameCodeRows)
        return -1;
    std::array<double, kCells> level{};
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect area = sampleRect(cellRect(code, cell));
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                sum += lumaAt(x, y);
        level[cell] = sum / (double(area.width()) * area.height());
    }
    const double white = (level[topLeft] + level[bottomRight]) / 2;
    const double black = (level[topRight] + level[bottomLeft]) / 2;
    const double span = white - black;
    // Limited range still spans 219 steps; a picture without a code has no such contrast.
    if (span < 64)
        return -1;
    // The threshold follows the picture's own levels. Limited range with white 235 and black 16
    // gives span 219, threshold 125.5 and margin 54.75, so averages between 70.75 and 180.25 are
    // rejected as unclear.
    const double threshold = black + span / 2;
    const double margin = span / 4;
    std::uint32_t word = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        if (std::abs(level[cell] - threshold) < margin)
            return -1;
        const bool isWhite = level[cell] > threshold;
        if (isReference(cell)) {
            // The corners were averaged in pairs above, so each one is also tested alone; one
            // wrong corner could hide in its pair's average.
            if (isWhite != referenceIsWhite(cell))
                return -1;
            continue;
        }
        // Undoes codeBits: the first data cell ends up as bit 27, the last as bit 0.
        word = (word << 1) | (isWhite ? 1u : 0u);
    }
    const std::uint32_t index = word >> kCheckBits;
    // A cell read clearly but wrongly passes the margin test; the check catches any single flipped
    // bit.
    if (crc8(index) != (word & 0xFF))
        return -1;
    return index;
}

} // namespace

QRect frameCodeRect(int width, int height) {
    // The rounded height is measured up from the bottom edge, so the code always touches it: a
    // 960-pixel frame gets 336 rows, starting at y = 624.
    const int codeHeight = static_cast<int>(std::lround(height * kCodeHeightFraction));
    return QRect(0, height - codeHeight, width, codeHeight);
}

void drawFrameCode(QImage& image, std::int64_t frameIndex) {
    const QRect code = frameCodeRect(image.width(), image.height());
    const auto white = cellStates(frameIndex);
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect area = cellRect(code, cell);
        const QRgb colour = white[cell] ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                image.setPixel(x, y, colour);
    }
}

void drawFrameCode(std::uint8_t* luma, int width, int height, int stride, std::int64_t frameIndex) {
    const QRect code = frameCodeRect(width, height);
    const auto white = cellStates(frameIndex);
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect area = cellRect(code, cell);
        const std::uint8_t value = white[cell] ? 255 : 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // `stride` is the distance in bytes between row starts and may exceed `width`; padding
            // is left untouched. The offset is computed as ptrdiff_t so a large plane can't
            // overflow int.
            std::uint8_t* row = luma + std::ptrdiff_t(y) * stride;
            std::fill(row + area.left(), row + area.left() + area.width(), value);
        }
    }
}

std::int64_t decodeFrameIndex(const QImage& image) {
    if (image.isNull())
        return -1;
    // The lambda below reads scan lines as 32-bit QRgb values, so other formats must be converted
    // first.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    return decodeCells(rgb.width(), rgb.height(), [&rgb](int x, int y) {
        const QRgb pixel = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
        // The usual luma weights add up to 1, so white stays 255 and black 0, the same scale as
        // the luma-plane overload.
        return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
    });
}

std::int64_t decodeFrameIndex(const std::uint8_t* luma, int width, int height, int stride) {
    if (luma == nullptr || width <= 0 || height <= 0)
        return -1;
    return decodeCells(width, height,
                       [luma, stride](int x, int y) { return double(luma[std::ptrdiff_t(y) * stride + x]); });
}

} // namespace camdeck::footage
