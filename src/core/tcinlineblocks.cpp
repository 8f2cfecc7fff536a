/*
 * Finds the inline script and style blocks of an HTML page by a byte scan that locates tags in a
 * lower-cased copy, skips comments and takes each block's text up to its end tag. attribute()
 * reads the original-case start tag, and its type and src results decide whether a block is kept.
 * Line and column come from a counter that only moves forward.
 */
#include "core/tcinlineblocks.h"

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value of the attribute in a start tag's attribute text, lower case; "none" when absent.
QByteArray attribute(const QByteArray &tag, const QByteArray &name, bool *present)
{
    *present = false;
    int i = 0;
    // Each pass reads one attribute: skips spaces and slashes, takes the name up to a space, '='
    // or '/', then an optional value, quoted or bare.
    while (i < tag.size()) {
        while (i < tag.size() && (isSpace(tag.at(i)) || tag.at(i) == '/'))
            ++i;
        const int start = i;
        while (i < tag.size() && !isSpace(tag.at(i)) && tag.at(i) != '=' && tag.at(i) != '/')
            ++i;
        const QByteArray key = tag.mid(start, i - start).toLower();
        while (i < tag.size() && isSpace(tag.at(i)))
            ++i;
        QByteArray value;
        if (i < tag.size() && tag.at(i) == '=') {
            ++i;
            while (i < tag.size() && isSpace(tag.at(i)))
                ++i;
            if (i < tag.size() && (tag.at(i) == '"' || tag.at(i) == '\'')) {
                const char quote = tag.at(i);
                const int end = tag.indexOf(quote, i + 1);
                // An unclosed quote runs the value to the end of the tag text.
                value = tag.mid(i + 1, (end < 0 ? tag.size() : end) - i - 1);
                i = end < 0 ? tag.size() : end + 1;
            } else {
                const int from = i;
                while (i < tag.size() && !isSpace(tag.at(i)))
                    ++i;
                value = tag.mid(from, i - from);
            }
        }
        // The first attribute with the name wins; ` type = " Module"` gives "module", trimmed and
        // lower-cased.
        if (key == name) {
            *present = true;
            return value.trimmed().toLower();
        }
        // When a pass read nothing, i is stepped on by one so the loop always ends.
        if (key.isEmpty() && i == start)
            ++i;
    }
    // Absent: *present stays false and the value is empty.
    return QByteArray();
}

// The types a browser runs as a classic script (the HTML standard's JavaScript MIME types).
bool isClassicType(const QByteArray &type)
{
    static const QByteArray types[] = {
        "application/ecmascript", "application/javascript", "application/x-ecmascript", "application/x-javascript",
        "text/ecmascript", "text/javascript", "text/javascript1.0", "text/javascript1.1", "text/javascript1.2",
        "text/javascript1.3", "text/javascript1.4", "text/javascript1.5", "text/jscript", "text/livescript",
        "text/x-ecmascript", "text/x-javascript"};
    // No type, or an empty one, is a classic script; values arrive lower-cased, so
    // "Text/JavaScript" also matches below.
    if (type.isEmpty())
        return true;
    for (const QByteArray &known : types) {
        if (type == known)
            return true;
    }
    return false;
}
}

QVector<TCInlineBlocks::Block> TCInlineBlocks::of(const QByteArray &page)
{
    QVector<Block> blocks;
    // Tags are found in the lower-cased copy, whose offsets equal page's since toLower maps byte
    // for byte; text and attributes are taken from page to keep their case.
    const QByteArray lower = page.toLower();
    int line = 1;
    int lineStart = 0;
    int counted = 0;
    // Lines are counted as far as the scan has come, once each.
    const auto advance = [&](int to) {
        // counted only moves forward and blocks are met in page order, so the page is walked for
        // lines once in all.
        for (; counted < to; ++counted) {
            if (page.at(counted) == '\n') {
                ++line;
                lineStart = counted + 1;
            }
        }
    };
    int i = 0;
    while ((i = lower.indexOf('<', i)) >= 0) {
        // A comment is skipped whole; an unclosed one ends the scan, so nothing after it is taken.
        if (lower.mid(i, 4) == "<!--") {
            const int end = lower.indexOf("-->", i + 4);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        const bool script = lower.mid(i, 7) == "<script";
        const bool style = lower.mid(i, 6) == "<style";
        const int nameEnd = i + (script ? 7 : 6);
        // The name must end at a space, '>' or '/', so "<scripts" or "<styled" is passed over;
        // "<script>" passes with nameEnd on the '>'.
        if ((!script && !style) || nameEnd >= lower.size()
            || !(isSpace(lower.at(nameEnd)) || lower.at(nameEnd) == '>' || lower.at(nameEnd) == '/')) {
            ++i;
            continue;
        }
        // Quoted values are skipped, so the '>' in type="a>b" does not end the tag; a tag with no
        // '>' ends the scan.
        const int tagEnd = startTagEnd(page, nameEnd);
        if (tagEnd >= page.size())
            break;
        const QByteArray tag = page.mid(nameEnd, tagEnd - nameEnd);
        const int textStart = tagEnd + 1;
        // A missing end tag runs the text to the end of the page.
        const int textEnd = lower.indexOf(script ? "</script" : "</style", textStart);
        const int end = textEnd < 0 ? page.size() : textEnd;
        bool typed = false;
        const QByteArray type = attribute(tag, "type", &typed);
        bool named = false;
        // Only whether src is there matters, not its value.
        attribute(tag, "src", &named);
        Block block;
        bool taken = false;
        // A style counts with no type or text/css; a module unless it names a file; any other
        // script when it names no file and has a classic type.
        if (style) {
            block.kind = Kind::Style;
            taken = type.isEmpty() || type == "text/css";
        } else if (type == "module") {
            block.kind = Kind::Module;
            taken = !named;
        } else {
            block.kind = Kind::Script;
            taken = !named && isClassicType(type);
        }
        if (taken) {
            advance(textStart);
            block.text = page.mid(textStart, end - textStart);
            block.line = line;
            block.column = textStart - lineStart;
            blocks << block;
        }
        // The next pass meets the end tag's '<', which is neither name, and steps past it.
        i = end;
    }
    return blocks;
}
