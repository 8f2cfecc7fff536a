/*
 * Routes Escape through close() so a subclass's close handling runs; other keys go to QDialog.
 */
#include "app/tcdialog.h"

#include <QKeyEvent>

TCDialog::TCDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TCDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        if (m_closeOnEscape)
            close();
        // Returning here keeps QDialog from rejecting the dialog on Escape.
        return;
    }
    QDialog::keyPressEvent(event);
}
