/*
 * Draws the application icon in code and builds the About dialog, which shows a small copy of that
 * icon beside one line of text, above an OK button that accepts the dialog.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn::ide {

// Paints at 64 by 64 on a transparent pixmap: a blue square with rounded corners, inset 2 pixels
// on each side, and a bold white letter centred on it.
QIcon applicationIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
    // Ends painting before the pixmap is copied into the icon, so the icon holds the finished
    // drawing.
    painter.end();
    return QIcon(pixmap);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Vorn IDE"));
    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Vorn IDE, Version 1.0"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &AboutDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch factor 1 gives the text all spare width, so the icon keeps its own size.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(255, 100);
}

} // namespace vorn::ide
