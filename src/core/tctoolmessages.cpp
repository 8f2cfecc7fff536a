#include "core/tctoolmessages.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {

// One message: its first line and what belongs under it (the source line and its caret,
// a stack trace, the place it points at).
struct Block {
    QStringList lines;
    bool error = false;
    bool blankAfter = false;
    QString key; // the same for the same words at another place
    int repeats = 1;
};

// The tools' own ways of saying that something is an error: Closure Compiler's
// "file:line:col: ERROR - " (also logged as "SEVERE:"), YUI Compressor's and esbuild's
// "[ERROR]", and a Java exception that ended a tool.
const QRegularExpression &errorLine()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\S+ )?\\[ERROR\\]|: ERROR - |^ERROR - |^SEVERE:"
                       "|^(Exception in thread \"[^\"]*\" )?([a-z_$][\\w$]*\\.)+[A-Z][\\w$]*(Exception|Error)(:|$)"));
    return pattern;
}

// Closure Stylesheets says every message the same way, "<words> in <file> at line L column C:",
// errors and warnings alike; its warnings are these few.
const QRegularExpression &stylesheetsMessage()
{
    static const QRegularExpression pattern(QStringLiteral(" at line \\d+ column \\d+:$"));
    return pattern;
}

bool isStylesheetsWarning(const QString &line)
{
    static const char *const warnings[] = {"Custom property declaration encountered",
                                           "Custom property reference encountered", "WARNING for ",
                                           "@import rules should occur", "A node after which all @import"};
    for (const char *warning : warnings) {
        if (line.startsWith(QLatin1String(warning)))
            return true;
    }
    return false;
}

// A java.util.logging record comes as a line with the time and the source, then the message.
const QRegularExpression &javaLogHeader()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z][a-z]{2} \\d{1,2}, \\d{4},? \\d{1,2}:\\d{2}:\\d{2}( [AP]M)? "));
    return pattern;
}

bool isCaret(const QString &line)
{
    static const QRegularExpression caret(QStringLiteral("^\\s*\\^+\\s*$"));
    return caret.match(line).hasMatch();
}

bool continues(const QString &line)
{
    return line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'));
}

// The message without its place: numbers (lines, columns, times) do not tell two alike apart.
QString keyOf(const QStringList &lines, bool logged)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString key = logged ? QString(lines.first()).remove(javaLogHeader()) + QLatin1Char('\n') + lines.value(1)
                         : lines.first();
    return key.replace(digits, QStringLiteral("#"));
}

QVector<Block> blocksOf(TCToolId tool, const QString &log)
{
    QStringList lines = log.split(QLatin1Char('\n'));
    // The line break that ends the last line starts no line of its own.
    if (log.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    QVector<Block> blocks;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty()) {
            if (!blocks.isEmpty())
                blocks.last().blankAfter = true;
            continue;
        }
        // esbuild sets the place it points at apart by a blank line, indented.
        if (continues(line) && !blocks.isEmpty()) {
            Block &current = blocks.last();
            if (current.blankAfter)
                current.lines << QString();
            current.blankAfter = false;
            current.lines << line;
            continue;
        }
        Block block;
        block.lines << line;
        bool logged = false;
        if (javaLogHeader().match(line).hasMatch() && i + 1 < lines.size()) {
            block.lines << lines.at(++i);
            logged = true;
            // A logged compiler message may go on with the source line and its caret.
            if (i + 2 < lines.size() && isCaret(lines.at(i + 2))) {
                block.lines << lines.at(i + 1) << lines.at(i + 2);
                i += 2;
            }
        } else if (stylesheetsMessage().match(line).hasMatch() && i + 2 < lines.size() && isCaret(lines.at(i + 2))) {
            block.lines << lines.at(i + 1) << lines.at(i + 2);
            i += 2;
        }
        const QString &said = logged ? block.lines.at(1) : line;
        block.error = errorLine().match(said).hasMatch()
                   || (tool == TCToolId::Stylesheets && stylesheetsMessage().match(line).hasMatch()
                       && !isStylesheetsWarning(line));
        block.key = keyOf(block.lines, logged);
        blocks << block;
    }
    return blocks;
}

} // namespace

QString TCToolMessages::arranged(TCToolId tool, const QString &log, bool failed)
{
    QVector<Block> blocks = blocksOf(tool, log);
    // Each error stays where it is; other messages said again are counted on their first.
    QVector<Block> kept;
    QHash<QString, int> first;
    for (const Block &block : qAsConst(blocks)) {
        if (!block.error) {
            const auto seen = first.constFind(block.key);
            if (seen != first.constEnd()) {
                ++kept[*seen].repeats;
                continue;
            }
            first.insert(block.key, kept.size());
        }
        kept << block;
    }
    // The lines that made the file fail, before everything else the tool said.
    if (failed)
        std::stable_partition(kept.begin(), kept.end(), [](const Block &block) { return block.error; });
    QStringList out;
    for (int i = 0; i < kept.size(); ++i) {
        const Block &block = kept.at(i);
        out << block.lines;
        if (block.repeats > 1)
            out << tr("[the same message %L1 times in all: the first is shown]").arg(block.repeats);
        if (block.blankAfter && i + 1 < kept.size())
            out << QString();
    }
    QString text = out.join(QLatin1Char('\n'));
    if (!text.isEmpty() && log.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

bool TCToolMessages::isErrorLine(const QString &line)
{
    return errorLine().match(line).hasMatch()
        || (stylesheetsMessage().match(line).hasMatch() && !isStylesheetsWarning(line));
}

QByteArray TCToolMessages::errorLines(const QByteArray &piece)
{
    const QList<QByteArray> lines = piece.split('\n');
    QByteArray kept;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        if (!isErrorLine(line))
            continue;
        kept += lines.at(i) + '\n';
        // Its source line and caret, or the indented lines of a trace or a place.
        int next = i + 1;
        if (stylesheetsMessage().match(line).hasMatch()) {
            for (; next < lines.size() && next <= i + 2; ++next)
                kept += lines.at(next) + '\n';
        }
        for (; next < lines.size() && (lines.at(next).startsWith(' ') || lines.at(next).startsWith('\t')); ++next)
            kept += lines.at(next) + '\n';
        i = next - 1;
    }
    return kept;
}
