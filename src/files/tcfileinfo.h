#pragma once
#include "app/tcwidget.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringList>

class QScrollArea;
class QGraphicsDropShadowEffect;
class QPushButton;
class QVBoxLayout;
class TCHeaderWidget;
class TCLabelElited;

// Floating panel in the workspace's bottom-right corner with the details of
// the file chosen in the current section's tree.
class TCFileInfo : public TCWidget {
    Q_OBJECT
public:
    explicit TCFileInfo(QWidget *parent = nullptr);

    QString formatSize(double bytes) const;

public slots:
    void setFilePath(const QString &filepath);
    void clearAll();
    void maximize();
    void minimize();
    void toggleView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the page shown under the panel: its form and the scroll area holding it.
    void watchCurrentPage();
    // Where the panel's bottom-right corner rests: clear of the page's scroll bars.
    QPoint corner() const;
    void placeInCorner();
    // Collapses to the header while the open panel would cover the page's controls, and
    // opens again once there is room, unless the user closed it.
    void keepClearOfControls();
    QRect controlsArea() const;

    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QStringList m_units;
    QFileInfo m_fileInfo;
    QString m_name;
    QString m_size;
    QString m_created;
    QString m_modified;
    QVBoxLayout *m_layout = nullptr;
    TCHeaderWidget *m_header = nullptr;
    TCWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPushButton *m_toggle = nullptr;
    TCLabelElited *m_nameCaption = nullptr;
    TCLabelElited *m_nameValue = nullptr;
    TCLabelElited *m_sizeCaption = nullptr;
    TCLabelElited *m_sizeValue = nullptr;
    TCLabelElited *m_createdCaption = nullptr;
    TCLabelElited *m_createdValue = nullptr;
    TCLabelElited *m_modifiedCaption = nullptr;
    TCLabelElited *m_modifiedValue = nullptr;
    bool m_collapsedForRoom = false;
    QPointer<QWidget> m_form;
    QPointer<QScrollArea> m_scrollArea;
};
