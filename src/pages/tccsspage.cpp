/*
 * Builds the CSS page: an output folder, the output check and the tool row, starting on YUI
 * Compressor. On a run it adds the renaming map, which only Closure Stylesheets gives, and the
 * source map, which only esbuild gives.
 */
#include "pages/tccsspage.h"
#include "app/tcevents.h"

#include <QVBoxLayout>

TCCSSPage::TCCSSPage(QWidget *parent) : TCOptionPage(tr("CSS Minifier"), Language::Css, parent)
{
    formLayout()->addSpacing(m_spacing);
    m_outputFolder = addOutputFolder();
    addOutputCheck();
    addSeparator();

    addToolChoice();

    setTool(Tool::Yui);
}

QString TCCSSPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

bool TCCSSPage::renamingMap() const
{
    // The Closure Stylesheets fields keep their values while another tool is chosen, so the tool
    // is checked first.
    return tool() == Tool::Stylesheets && values(Tool::Stylesheets).value(QStringLiteral("renamingMap")).toBool();
}

void TCCSSPage::describeRun(TCRunRequest &request) const
{
    TCOptionPage::describeRun(request);
    request.renamingMap = renamingMap();
    request.sourceMap = tool() == Tool::Esbuild && values(Tool::Esbuild).value(QStringLiteral("sourceMap")).toBool();
}
