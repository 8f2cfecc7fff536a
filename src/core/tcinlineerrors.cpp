/*
 * Maps minify's error places for inline scripts and styles back to the page. errors() parses the
 * log for a header with the reported line and column, then the source line minify shows and a
 * caret line. elements() lists each script and style element's text range in the page, read as
 * UCS-4 code points. placeInPage() finds in each element the line by minify's own numbering inside
 * that element, matches it with the shown text to place the caret, and keeps the match nearest the
 * reported line; corrections() ties these together and writes a sentence for each error whose
 * place differs from the reported one.
 */
#include "core/tcinlineerrors.h"

#include "core/tcinlineblocks.h"

#include <QRegularExpression>

#include <cstdlib>
#include <cstring>

namespace {
// What minify puts in place of a character it cannot show, such as a tab.
constexpr uint kUnshown = 0x00B7;
constexpr uint kLineSeparator = 0x2028;
constexpr uint kParagraphSeparator = 0x2029;

// minify's own line breaks, by which it numbers a script's lines.
bool isScriptBreak(uint c)
{
    return c == '\n' || c == '\r' || c == kLineSeparator || c == kParagraphSeparator;
}

// Where the line after the break at i begins: "\r\n" is one break.
int afterBreak(const QVector<uint> &text, int i)
{
    // For "a\r\nb" with i on the '\r', the next line begins at 3, on "b".
    return text.at(i) == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n' ? i + 2 : i + 1;
}

// Where line n (from 1) of text[from, to) begins, or -1 when it has fewer lines.
int lineStart(const QVector<uint> &text, int from, int to, int n)
{
    int i = from;
    for (int line = 1; line < n; ++line) {
        while (i < to && !isScriptBreak(text.at(i)))
            ++i;
        if (i >= to)
            return -1;
        i = afterBreak(text, i);
    }
    return i;
}

int lineEnd(const QVector<uint> &text, int i, int to)
{
    while (i < to && !isScriptBreak(text.at(i)))
        ++i;
    return i;
}

bool isAsciiAt(const QVector<uint> &text, int i, const char *ascii)
{
    // Only A-Z of the text are folded, so ascii must be lower case to match.
    const int length = int(std::strlen(ascii));
    if (i < 0 || i + length > text.size())
        return false;
    for (int k = 0; k < length; ++k) {
        uint c = text.at(i + k);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != uint(static_cast<unsigned char>(ascii[k])))
            return false;
    }
    return true;
}

int indexOfAscii(const QVector<uint> &text, const char *ascii, int from)
{
    for (int i = from; i < text.size(); ++i) {
        if (isAsciiAt(text, i, ascii))
            return i;
    }
    return -1;
}

bool endsTagName(uint c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

// Whether shown[from, from + count) is line[at, at + count); a character minify could not
// show matches any.
bool shownAt(const QVector<uint> &line, int at, const QVector<uint> &shown, int from, int count)
{
    if (at < 0 || count < 0 || at + count > line.size())
        return false;
    for (int k = 0; k < count; ++k) {
        const uint c = shown.at(from + k);
        // kUnshown in the shown text matches any character, so a tab shown as a dot still matches.
        if (c != kUnshown && c != line.at(at + k))
            return false;
    }
    return true;
}

bool isEllipsisAt(const QVector<uint> &shown, int i)
{
    return i >= 0 && i + 3 <= shown.size() && shown.at(i) == '.' && shown.at(i + 1) == '.' && shown.at(i + 2) == '.';
}

// The index in line of the character the caret points at, or -1 when the line is not the one
// shown. minify shows a long line cut at its front, its end or both, marking each cut with "...".
int caretIndex(const QVector<uint> &line, const QVector<uint> &shown, int caret)
{
    const int size = shown.size();
    // The whole line shown unchanged: the caret is already the index.
    if (size == line.size() && shownAt(line, 0, shown, 0, size))
        return caret;
    const bool front = isEllipsisAt(shown, 0);
    const bool rear = size >= 3 && isEllipsisAt(shown, size - 3);
    const int cut = size - 3;
    // Cut at the front: shown[3..] is the line's last cut characters. A line of 100 shown as "..."
    // plus its last 40, caret 10, gives 100 - 40 + 10 - 3 = 67.
    if (front && cut <= line.size() && shownAt(line, line.size() - cut, shown, 3, cut))
        return line.size() - cut + caret - 3;
    // Cut at the end: the shown text starts with the line's first cut characters, so the caret
    // index holds.
    if (rear && shownAt(line, 0, shown, 0, cut))
        return caret;
    // Cut at both ends: the middle size - 6 characters are looked for along the line and the first
    // match is taken.
    if (front && rear && size >= 6) {
        for (int at = 0; at + size - 6 <= line.size(); ++at) {
            if (shownAt(line, at, shown, 3, size - 6))
                return at + caret - 3;
        }
    }
    return -1;
}

// Counts lines and columns through a text, as an editor does ("\n", "\r\n" and "\r" end a
// line), going forward only.
class PlaceCounter {
public:
    explicit PlaceCounter(const QVector<uint> &text) : m_text(text) {}
    TCInlineErrors::Place at(int index)
    {
        // An earlier index restarts from the top; calls in rising order cost one pass in all.
        if (index < m_index) {
            m_index = 0;
            m_place = {1, 1};
        }
        for (; m_index < index && m_index < m_text.size(); ++m_index) {
            const uint c = m_text.at(m_index);
            // A '\r' followed by '\n' is skipped so the pair ends one line, not two.
            if (c == '\r' && m_index + 1 < m_text.size() && m_text.at(m_index + 1) == '\n')
                continue;
            if (c == '\n' || c == '\r')
                m_place = {m_place.line + 1, 1};
            else
                ++m_place.column;
        }
        return m_place;
    }

private:
    const QVector<uint> &m_text;
    int m_index = 0;
    TCInlineErrors::Place m_place{1, 1};
};
} // namespace

QVector<TCInlineErrors::Element> TCInlineErrors::elements(const QVector<uint> &page)
{
    QVector<Element> found;
    PlaceCounter counter(page);
    const int size = page.size();
    int i = 0;
    while (i < size) {
        if (page.at(i) != '<') {
            ++i;
            continue;
        }
        if (isAsciiAt(page, i, "<!--")) {
            const int end = indexOfAscii(page, "-->", i + 4);
            i = end < 0 ? size : end + 3;
            continue;
        }
        const char *name = nullptr;
        for (const char *candidate : {"script", "style"}) {
            const int after = i + 1 + int(std::strlen(candidate));
            // Each name checks its own end, so "<stylesheet" is not a style; the character after
            // the name must exist.
            if (isAsciiAt(page, i + 1, candidate) && after < size && endsTagName(page.at(after)))
                name = candidate;
        }
        if (!name) {
            ++i;
            continue;
        }
        // Same tag-end rule as TCInlineBlocks, run over code points.
        const int j = TCInlineBlocks::startTagEnd(page, i + 1 + int(std::strlen(name)));
        if (j >= size)
            break;
        const int from = j + 1;
        const QByteArray endTag = QByteArray("</") + name;
        int to = indexOfAscii(page, endTag.constData(), from);
        if (to < 0)
            to = size;
        found.append({QLatin1String(name), counter.at(from), from, to});
        i = to;
    }
    return found;
}

QVector<TCInlineErrors::Error> TCInlineErrors::errors(const QString &log)
{
    // The header must end with the line and column; the next line must be "N: text", the one after
    // only spaces and a caret.
    static const QRegularExpression reported(QStringLiteral("cannot minify .* on line (\\d+) and column (\\d+)\\s*$"));
    static const QRegularExpression source(QStringLiteral("^(\\s*(\\d+): )(.*)$"));
    static const QRegularExpression caret(QStringLiteral("^( *)\\^\\s*$"));
    QVector<Error> found;
    const QStringList lines = log.split(QLatin1Char('\n'));
    // Two lines must follow a header for it to be read.
    for (int i = 0; i + 2 < lines.size(); ++i) {
        const QRegularExpressionMatch header = reported.match(lines.at(i));
        if (!header.hasMatch())
            continue;
        const QRegularExpressionMatch shown = source.match(lines.at(i + 1));
        const QRegularExpressionMatch pointer = caret.match(lines.at(i + 2));
        if (!shown.hasMatch() || !pointer.hasMatch())
            continue;
        Error error;
        error.reported = {header.captured(1).toInt(), header.captured(2).toInt()};
        error.ownLine = shown.captured(2).toInt();
        error.shown = shown.captured(3).toUcs4();
        // The caret's column within the shown text: spaces on the caret line less the "N: "
        // prefix's width; prefix "  12: " (6) and 10 spaces give 4.
        error.caret = pointer.capturedLength(1) - shown.capturedLength(1);
        // A zero line or a caret left of the shown text is dropped.
        if (error.ownLine > 0 && error.caret >= 0)
            found.append(error);
    }
    return found;
}

TCInlineErrors::Place TCInlineErrors::placeInPage(const Error &error, const QVector<uint> &page,
                                                  const QVector<Element> &elements, int *element)
{
    Place best;
    PlaceCounter counter(page);
    for (int e = 0; e < elements.size(); ++e) {
        const Element &candidate = elements.at(e);
        // minify numbers lines inside each element, so the error's own line is looked for in every
        // element's text.
        const int start = lineStart(page, candidate.from, candidate.to, error.ownLine);
        if (start < 0)
            continue;
        const QVector<uint> line = page.mid(start, lineEnd(page, start, candidate.to) - start);
        const int index = caretIndex(line, error.shown, error.caret);
        if (index < 0)
            continue;
        const Place place = counter.at(start + index);
        // The same line in two elements: the one nearer where minify put it.
        if (best.line == 0 || std::abs(place.line - error.reported.line) < std::abs(best.line - error.reported.line)) {
            best = place;
            if (element)
                *element = e;
        }
    }
    return best;
}

QStringList TCInlineErrors::corrections(const QString &log, const QByteArray &page)
{
    const QVector<Error> found = errors(log);
    if (found.isEmpty())
        return QStringList();
    // The page is read as UTF-8 and counted in code points, so columns count characters, not
    // bytes.
    const QVector<uint> text = QString::fromUtf8(page).toUcs4();
    const QVector<Element> inPage = elements(text);
    QStringList lines;
    for (const Error &error : found) {
        int index = -1;
        const Place place = placeInPage(error, text, inPage, &index);
        // Skipped when no element matched or minify already gave the right place.
        if (place.line == 0 || place == error.reported)
            continue;
        const Element &element = inPage.at(index);
        // On the element's first line minify counts the column from the element's start.
        const int ownColumn = error.ownLine == 1 ? place.column - element.start.column + 1 : place.column;
        lines << tr("In the page, the error is on line %1, column %2 (line %3, column %4 of the <%5> element that "
                    "starts on line %6): minify gives wrong places in the page for errors inside inline scripts "
                    "and styles.")
                     .arg(place.line)
                     .arg(place.column)
                     .arg(error.ownLine)
                     .arg(ownColumn)
                     .arg(element.name)
                     .arg(element.start.line);
    }
    return lines;
}
