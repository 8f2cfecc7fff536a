#include "core/tctoolchecks.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at i, or 0 when it is not one.
int sequenceLength(const QByteArray &data, int i)
{
    const auto byte = [&data](int at) { return static_cast<unsigned char>(data.at(at)); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned int low = 0;
    unsigned int code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, low = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, low = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, low = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > data.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + k)))
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not UTF-8.
    if (code < low || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

// Notes the unspaced operators in the calc() body from `from` (just after its opening
// parenthesis) to its closing one; returns where the body ends.
int findInCalc(const QByteArray &css, int from, QVector<int> *offsets)
{
    int depth = 1;
    int i = from;
    for (; i < css.size() && depth > 0; ++i) {
        const char c = css.at(i);
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            --depth;
            continue;
        }
        if (c != '+' && c != '-')
            continue;
        const char before = i > from ? css.at(i - 1) : '(';
        const char after = i + 1 < css.size() ? css.at(i + 1) : ')';
        // The value before the sign, blanks skipped: an operator follows a value.
        int k = i - 1;
        while (k >= from && isBlank(css.at(k)))
            --k;
        const char value = k >= from ? css.at(k) : '(';
        const bool afterValue = (value >= '0' && value <= '9') || value == '%' || value == ')' || value == '.'
                             || (isNameChar(value) && value != '-');
        if (!afterValue)
            continue;
        // A hyphen right after a letter belongs to a name, as does an exponent's sign.
        if (c == '-' && isNameChar(before) && !(before >= '0' && before <= '9'))
            continue;
        if ((before == 'e' || before == 'E') && after >= '0' && after <= '9')
            continue;
        if (!isBlank(before) || !isBlank(after))
            *offsets << i;
    }
    return i;
}
}

namespace TCToolChecks {

int firstInvalidUtf8Line(const QByteArray &data)
{
    int line = 1;
    int i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size()) {
        const char c = data.at(i);
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        const int length = sequenceLength(data, i);
        if (length == 0)
            return line;
        i += length;
    }
    return 0;
}

int firstServerCodeLine(const QByteArray &data)
{
    static const QRegularExpression open(QStringLiteral("<\\?(php|=|\\s)"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(data);
    const QRegularExpressionMatch match = open.match(text);
    return match.hasMatch() ? text.leftRef(match.capturedStart()).count(QLatin1Char('\n')) + 1 : 0;
}

int unspacedCalcOperators(const QByteArray &css)
{
    return unspacedCalcOperatorOffsets(css).size();
}

QVector<int> unspacedCalcOperatorOffsets(const QByteArray &css)
{
    QVector<int> offsets;
    const QByteArray lower = css.toLower();
    int i = 0;
    while ((i = lower.indexOf("calc(", i)) >= 0) {
        // "calc(" that ends a longer name ("xcalc(") is another function; "-webkit-calc(" is calc.
        if (i > 0 && isNameChar(lower.at(i - 1)) && lower.at(i - 1) != '-') {
            i += 5;
            continue;
        }
        i = findInCalc(css, i + 5, &offsets);
    }
    return offsets;
}

bool reportsUnreadSyntax(TCToolId tool, const QString &log)
{
    switch (tool) {
    case TCToolId::Closure:
        for (const char *code : {"[JSC_PARSE_ERROR]", "[JSC_LANGUAGE_FEATURE]", "[JSC_JS_MODULE_LOAD_WARNING]",
                                 "[JSC_INVALID_MODULE_PATH]"}) {
            if (log.contains(QLatin1String(code)))
                return true;
        }
        return false;
    case TCToolId::Yui: {
        static const QRegularExpression syntax(QStringLiteral("Compilation produced \\d+ syntax errors?\\."));
        return log.contains(syntax);
    }
    default:
        return false;
    }
}

QString unrecognizedHint(TCToolId tool, const QString &log)
{
    if (tool != TCToolId::Stylesheets)
        return QString();
    static const QRegularExpression property(QStringLiteral("^\\S+ is an unrecognized property in "),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression function(QStringLiteral("^Unknown function \"[^\"]*\" in "),
                                             QRegularExpression::MultilineOption);
    QStringList options;
    if (log.contains(property))
        options << QCoreApplication::translate("TCToolChecks", "\"Allow Unrecognized properties\"");
    if (log.contains(function))
        options << QCoreApplication::translate("TCToolChecks", "\"Allow Unrecognized functions\"");
    if (options.isEmpty())
        return QString();
    return QCoreApplication::translate("TCToolChecks",
                                       "Closure Stylesheets stops at names it does not know: %1 on the same page "
                                       "passes them through as written. esbuild on the same page reads current CSS.")
        .arg(options.join(QCoreApplication::translate("TCToolChecks", " and ")));
}

bool reportsInlineScriptErrors(TCToolId tool, const QString &log)
{
    if (tool != TCToolId::HtmlCompressor)
        return false;
    // YUI Compressor's errors come as HTML Compressor's own lines; Closure Compiler's as its
    // "source.js:N: ERROR - " lines, the script being its only source.
    static const QRegularExpression error(QStringLiteral("^\\[ERROR\\] HtmlCompressor: .* during JavaScript compression"
                                                         "|^SEVERE: source\\.js:\\d+: ERROR - "),
                                          QRegularExpression::MultilineOption);
    return log.contains(error);
}

QString reportedFailure(TCToolId tool, const QString &log)
{
    // HTML Compressor says every error on a line of its own and exits 0, whatever it left
    // behind; esbuild keeps the part of a style sheet before a syntax error, with a warning.
    static const QRegularExpression htmlCompressor(QStringLiteral("^ERROR: .*$"),
                                                   QRegularExpression::MultilineOption);
    static const QRegularExpression esbuildCss(QStringLiteral("^.*\\[WARNING\\].*\\[css-syntax-error\\].*$"),
                                               QRegularExpression::MultilineOption);
    const QRegularExpression *failure = nullptr;
    switch (tool) {
    case TCToolId::HtmlCompressor: failure = &htmlCompressor; break;
    case TCToolId::Esbuild: failure = &esbuildCss; break;
    default: return QString();
    }
    const QRegularExpressionMatch match = failure->match(log);
    return match.hasMatch() ? match.captured().trimmed() : QString();
}

} // namespace TCToolChecks
