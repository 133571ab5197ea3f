#pragma once
// `zivi --help` and `zivi --version`, answered before any application or window exists, so that
// they need no display. Everything else on the command line stays the record path of the entry
// routine (Startup.h): the whole rest of the command line, double quotes removed.

#include <QString>
#include <QStringList>

inline constexpr int kNotAnInfoOption = -1;

struct InfoAnswer {
    int status = kNotAnInfoOption; // the exit status, or kNotAnInfoOption: start the viewer
    QString out;                   // for standard output
    QString err;                   // for standard error
};

// `arguments`: the command line after the program's name.
//  - "--help" or "-h" alone: the help text, status 0;
//  - "--version" alone: "zivi VERSION", status 0;
//  - a first word that starts with "-", is none of Qt's own options and names no existing file:
//    one line on the unknown option, status 2;
//  - anything else (nothing, a record path, a path starting with "-" that exists, Qt's options):
//    kNotAnInfoOption.
InfoAnswer AnswerInfoOption(const QStringList& arguments);

// The same over main's own arguments, printed: returns the exit status, or kNotAnInfoOption when
// the viewer is to start. The first call of main, before the application object exists:
//   if (const int status = HandleInfoOption(argc, argv); status != kNotAnInfoOption) return status;
int HandleInfoOption(int argc, char** argv);
