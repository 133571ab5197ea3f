#pragma once
// Waits for `done` with a deadline in short steps. (QTest::qWaitFor with a long deadline keeps
// handling events for as long as there are any before it looks again, and with the web engine
// there always are: a page load then takes seconds instead of milliseconds.)

#include <QDeadlineTimer>
#include <QTest>

template <typename Done>
bool waitFor(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}
