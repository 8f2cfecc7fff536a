/*
 * A path field the user cannot type into. Browse opens the dialog of the picker's mode and Clear
 * empties the field. Every change of the text passes through __updateBtn, which enables Clear and
 * re-emits textChanged. In SelectFiles mode the paths are also kept as a list in m_chosen beside
 * the ';'-joined text, so value() can return names that contain ';' as long as the field still
 * shows that list.
 */
#include "pages/tcfilepicker.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

TCFilePicker::TCFilePicker(QWidget *parent) : TCFilePicker(SelectFile, parent) {}

TCFilePicker::TCFilePicker(Mode mode, QWidget *parent) : TCWidget(parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setContentsMargins(0, 0, 0, 0);
    m_filter = tr("All Files (*.*)");

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setReadOnly(true);
    m_browse = new QPushButton(tr("Browse..."), this);
    m_clear = new QPushButton(tr("Clear"), this);
    // Both buttons keep a fixed width beside the expanding field; their height stretches with the
    // row.
    for (QPushButton *button : {m_browse, m_clear}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_layout->addWidget(m_lineEdit);
    m_layout->addWidget(m_browse);
    m_layout->addWidget(m_clear);

    connect(m_lineEdit, &QLineEdit::textChanged, this, &TCFilePicker::__updateBtn);
    connect(m_browse, &QPushButton::clicked, this, &TCFilePicker::__open);
    // Clear empties the field through the line edit, so __updateBtn runs and textChanged is sent
    // as for any other change.
    connect(m_clear, &QPushButton::clicked, m_lineEdit, &QLineEdit::clear);

    switch (m_mode) {
    case SelectFile:
        setPlaceholderText(tr("Select File"));
        break;
    case SelectFiles:
        setPlaceholderText(tr("Select Files"));
        break;
    case SelectFolder:
        setPlaceholderText(tr("Select Folder"));
        break;
    case SaveAs:
        setPlaceholderText(tr("Save as"));
        m_browse->setText(tr("Save..."));
        break;
    }
    // An empty field has nothing to clear.
    __updateBtn(m_lineEdit->text());
}

void TCFilePicker::setPlaceholderText(const QString &text)
{
    m_lineEdit->setPlaceholderText(text);
}

QString TCFilePicker::placeholderText() const
{
    return m_lineEdit->placeholderText();
}

QVariant TCFilePicker::value() const
{
    switch (m_mode) {
    case SelectFiles:
        // A name may hold ";" itself: the dialog's list stands as long as the field shows it.
        if (!m_chosen.isEmpty() && m_lineEdit->text() == m_chosen.join(QLatin1Char(';')))
            return m_chosen;
        // Otherwise the text is split at each ';'. An empty field gives a list holding one empty
        // string, since QString::split keeps empty parts by default.
        return m_lineEdit->text().split(QLatin1Char(';'));
    case SelectFile:
    case SelectFolder:
    case SaveAs:
        return m_lineEdit->text();
    }
    return QVariant();
}

void TCFilePicker::setValue(const QVariant &value)
{
    if (m_mode == SelectFiles) {
        m_chosen = value.toStringList();
        // The list is stored before the text is set, so a textChanged handler that calls value()
        // already finds m_chosen matching the field.
        m_lineEdit->setText(m_chosen.join(QLatin1Char(';')));
    } else {
        m_lineEdit->setText(value.toString());
    }
}

void TCFilePicker::__open()
{
    // The placeholder doubles as the caption, so the dialog is titled like the empty field.
    const QString caption = m_lineEdit->placeholderText();
    QString path;
    switch (m_mode) {
    case SelectFile:
        path = QFileDialog::getOpenFileName(this, caption, QString(), m_filter);
        break;
    case SelectFiles: {
        const QStringList files = QFileDialog::getOpenFileNames(this, caption, QString(), m_filter);
        // A cancelled dialog returns an empty list, which leaves m_chosen as it was; the empty
        // path below leaves the field as it was too.
        if (!files.isEmpty())
            m_chosen = files;
        path = files.join(QLatin1Char(';'));
        break;
    }
    case SelectFolder: {
        QString start = m_lineEdit->text();
        // Starts from the folder already chosen, otherwise from the user's documents folder.
        if (start.isEmpty())
            start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly);
        break;
    }
    case SaveAs:
        path = QFileDialog::getSaveFileName(this, caption, QString(), m_filter);
        break;
    }
    // An empty path means the dialog was cancelled, and the field keeps its text.
    if (!path.isEmpty())
        m_lineEdit->setText(path);
}

void TCFilePicker::__updateBtn(const QString &text)
{
    m_clear->setEnabled(!text.isEmpty());
    emit textChanged(text);
}
