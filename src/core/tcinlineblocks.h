#pragma once
#include <QByteArray>
#include <QVector>

// The scripts and style sheets a page holds in its own text, in page order: what a compressor
// of pages hands to its script and style compressors. Comments, scripts of other types (JSON,
// templates, import maps) and scripts that only name a file are not among them.
class TCInlineBlocks {
public:
    enum class Kind { Script, Module, Style };
    struct Block {
        Kind kind = Kind::Script;
        QByteArray text;
        int line = 1;   // where the text starts in the page, from 1
        int column = 0; // in bytes, from 0
    };

    static QVector<Block> of(const QByteArray &page);

    // Where a start tag whose name ends before `from` ends: its first ">" outside a quoted
    // value, or the page's size when it has none. For bytes and for characters alike.
    template <typename Page>
    static int startTagEnd(const Page &page, int from)
    {
        int end = from;
        decltype(page.at(0) + 0) quote = 0;
        for (; end < page.size(); ++end) {
            const auto c = page.at(end);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        return end;
    }
};
