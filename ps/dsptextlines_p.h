#pragma once

#include <QString>

#include <functional>

namespace kez::ted::data {

// A DSP list or parameter file line is read up to DspMaxLineLength - 1 bytes
// (a buffer of this size with its terminating NUL); the rest is skipped.
inline constexpr int DspMaxLineLength = 1024;

// Calls `handle` with every line of the text file at `path` that is neither
// empty nor a "#" comment: each line's bytes up to the first NUL, as Latin-1,
// trimmed. A file that cannot be opened has no lines.
void forEachDspTextLine(const QString &path, const std::function<void(const QString &)> &handle);

// Reads consecutive fixed-width, blank-separated columns of one line. A column
// past the line's end reads as empty text.
class DspColumnReader
{
public:
    explicit DspColumnReader(const QString &line, int start = 0) : m_line(line), m_pos(start) {}

    // The next `width` characters, trimmed; then skips them and one separator.
    QString text(int width);
    // The next column as a hexadecimal number (either case); 0 when it is none.
    int hex(int width);
    // Everything from the current column to the line's end, trimmed.
    QString rest() const;

private:
    QString m_line;
    int m_pos;
};

// A hexadecimal number in either case; 0 for text that is not one.
int dspHexValue(const QString &text);

} // namespace kez::ted::data
