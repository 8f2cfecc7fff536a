#pragma once
#include <QObject>
#include <QStringList>

class TCTreeSection;

// Takes files and folders dropped onto a language section (its tree, or the hint over an
// empty one) and posts the file events "Open Files" and "Open Folder" post: several files,
// or one folder. Files the section's open dialog would not offer are left out.
class TCSectionDrop : public QObject {
    Q_OBJECT
public:
    explicit TCSectionDrop(TCTreeSection *section);

signals:
    // Says what a drop left out, for the activity log.
    void leftOut(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const QStringList &paths);

    TCTreeSection *m_section = nullptr;
};
