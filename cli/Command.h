#pragma once
// The sub-commands of zivi-cli. Each command file registers one with a static Command object.

#include <QStringList>

struct GameRecord;

using CommandMain = int (*)(const QStringList& args);

struct Command {
    // A command that draws the board needs the pictures' machinery (an offscreen application);
    // in zivi-cli itself such a command is handed over to the program that has it.
    enum Needs { TextOnly, NeedsPictures, HandedOver };
    Command(const char* name, const char* usage, CommandMain run, Needs needs = TextOnly);
    const char* name;
    const char* usage;
    CommandMain run;
    Needs needs;
    Command* next;
};

// The command's arguments (those after its name) as the bytes the system gave them: a file's name
// need not be UTF-8, and its text in the QStringList has lost what was not.
const QList<QByteArray>& RawArguments();
// Reads the record file named by the command's argument `index`, by the bytes the system gave;
// false, with "FILE: not a record file: why" on standard error, when it is none.
bool ReadRecordArgument(const QStringList& args, int index, GameRecord& record);
// Writes one line to standard error (UTF-8).
void PrintError(const QString& line);
// Writes text to standard output as UTF-8, unchanged.
void PrintOut(const QString& text);
