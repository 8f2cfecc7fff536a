/*
 * Only the constructor; the page's virtual methods are defined in its header.
 */
#include "pages/tclanguagepage.h"

TCLanguagePage::TCLanguagePage(QWidget *parent) : TCWidget(parent) {}
