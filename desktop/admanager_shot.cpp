// tavinad-shot OUT.png: the ad manager's window with an advertisement registered, drawn offscreen
// for its AppStream screenshot. The game folder and the settings are made for the shot in a
// temporary folder; the user's own settings are never read or written.
#include "admanager/AdServices.h"
#include "admanager/AdStore.h"
#include "admanager/frmPartner.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The player's advertisement: a 210 x 70 banner.
QImage Banner() {
    QImage img(210, 70, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 210, 70);
    g.setColorAt(0, QColor(30, 60, 150));
    g.setColorAt(1, QColor(120, 30, 140));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 210, 60), 3));
    // A 3-pixel pen centred on a rectangle inset by 1.5 puts its outer edge at 0 and 210 across
    // and 0 and 70 down, so the whole border stays inside the image.
    p.drawRect(QRectF(1.5, 1.5, 207, 67));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 6, 210, 34), Qt::AlignCenter, QStringLiteral("고스톱왕의 맞고교실"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(255, 230, 150));
    p.drawText(QRect(0, 40, 210, 22), Qt::AlignCenter, QStringLiteral("초보도 한 달이면 고수!"));
    return img;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavinad-shot OUT.png\n");
        return 2;
    }
    // The temporary folder is removed when work goes out of scope at the end of main, and the
    // shot's game folder and settings go with it.
    QTemporaryDir work;
    if (!work.isValid()) return 1;
    // Both variables must be set before QApplication and QSettings exist. Settings in user scope
    // then resolve under the temporary folder, and the offscreen platform needs no display.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString game = work.filePath(QStringLiteral("game/"));
    QDir().mkpath(game + QStringLiteral("images"));
    if (!Banner().save(AdStore::AdImageFile(game), "JPG", 92)) return 1;
    {
        // The QSettings object lives only in this block, so its destructor writes the values to
        // disk before the form loads them.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QLatin1String(AdStore::GameApplication));
        const QString section = QLatin1String(AdStore::GameSection) + QLatin1Char('/');
        s.setValue(section + QStringLiteral("PATH"), game);
        s.setValue(section + QStringLiteral("URL"), QStringLiteral("http://gibo.tavin.example/"));
        s.setValue(section + QStringLiteral("NICK"), QStringLiteral("고스톱왕"));
    }
    DesktopMessageBoxes boxes;
    DesktopFileChooser files;
    DesktopWebOpener web;
    frmPartner form(AdServices{&boxes, &files, &web});
    // When Form_Load returns false, the run ends with status 1 and no picture.
    if (!form.Form_Load()) return 1;
    form.show();
    const QImage shot = form.grab().toImage();
    // A null grab is reported as a write failure as well.
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tavinad-shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
