/*
 * Answers the command line's information options before the viewer starts. AnswerInfoOption looks
 * at the arguments and builds a reply: help text, the version, an error for an unknown option, or
 * an empty reply when there is nothing to answer. HandleInfoOption turns argv into strings, asks
 * AnswerInfoOption, and writes the reply's text to standard output or standard error. The caller
 * gets back the reply's status.
 */
#include "app/ProgramInfo.h"

#include "app/Startup.h"

#include <QFileInfo>
#include <cstdio>

#ifndef ZIVI_VERSION
#error "ZIVI_VERSION comes from the project's version (board/CMakeLists.txt)"
#endif

namespace {

// Options the Qt application takes for itself (with one dash or two); they are never ours to refuse.
bool IsQtOption(QString word) {
    static const QStringList kQtOptions = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),
        QStringLiteral("session"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("name"),
        QStringLiteral("title"),
        QStringLiteral("visual"),
        QStringLiteral("sync"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("qmljsdebugger"),
    };
    // Every leading dash is removed, so "-style", "--style" and "---style" all match "style".
    while (word.startsWith(QLatin1Char('-')))
        word.remove(0, 1);
    // A value joined by '=' is cut off, so "--platform=xcb" is checked as "platform".
    const qsizetype eq = word.indexOf(QLatin1Char('='));
    if (eq >= 0) word.truncate(eq);
    return kQtOptions.contains(word);
}

QString HelpText() {
    return QStringLiteral(
               "zivi %1 - 타빈기보, the viewer of Matgo records\n"
               "\n"
               "usage: zivi [RECORD-FILE]\n"
               "\n"
               "Lists the records of the game folder day by day and replays them on an animated board.\n"
               "The game folder is the program's own folder (gdata.jpm, images/, sounds/, gibos/).\n"
               "With a record file (.gbo), the viewer starts with that record in its info panel: the\n"
               "whole rest of the command line is one path, double quotes removed. A path that names\n"
               "no record file is left out without a word. One copy runs at a time.\n"
               "\n"
               "  -h, --help     this text\n"
               "  --version      the version\n"
               "\n"
               "Settings: TAVINGIBO.ini, TavinMatgo.ini and \"Tavin Software.ini\" in $XDG_CONFIG_HOME\n"
               "(~/.config by default).\n")
        .arg(QStringLiteral(ZIVI_VERSION));
}

} // namespace

InfoAnswer AnswerInfoOption(const QStringList& arguments) {
    InfoAnswer answer;
    // An empty reply means nothing to print, and its status is left at InfoAnswer's default.
    if (arguments.isEmpty()) return answer;
    const QString first = arguments.first();
    // Help and version are answered only when they are the sole argument. "--help x" goes on to
    // the checks below as a possible unknown option.
    if (arguments.size() == 1 && (first == QLatin1String("--help") || first == QLatin1String("-h"))) {
        answer.status = 0;
        answer.out = HelpText();
        return answer;
    }
    if (arguments.size() == 1 && first == QLatin1String("--version")) {
        answer.status = 0;
        answer.out = QStringLiteral("zivi %1\n").arg(QStringLiteral(ZIVI_VERSION));
        return answer;
    }
    // Only the first word is judged, so a dash word later on the line is never refused here.
    if (!first.startsWith(QLatin1Char('-')) || IsQtOption(first)) return answer;
    // A record whose name starts with a dash is still a record: the path as the entry routine reads it.
    if (QFileInfo::exists(CommandLinePath(arguments))) return answer;
    answer.status = 2;
    answer.err = QStringLiteral("zivi: unknown option '%1' (zivi --help tells the usage)\n").arg(first);
    return answer;
}

int HandleInfoOption(int argc, char** argv) {
    QStringList arguments;
    // argv[0], the program itself, is skipped, and each word is decoded with the locale's 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const InfoAnswer answer = AnswerInfoOption(arguments);
    if (!answer.out.isEmpty()) {
        const QByteArray text = answer.out.toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        // Standard output is flushed at once so the text is out before the caller goes on with the
        // status.
        std::fflush(stdout);
    }
    if (!answer.err.isEmpty()) {
        const QByteArray text = answer.err.toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
    return answer.status;
}
