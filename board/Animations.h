#pragma once
// The one owner that counts the board's running animations (card glides, a bomb's burst) and
// says allFinished() once when the last of them has finished. The saying waits for a 0 ms timer,
// so an animation started as another one ends (a chain) belongs to the same run.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractAnimation;

class AnimationCounter : public QObject {
    Q_OBJECT
public:
    explicit AnimationCounter(QObject* parent = nullptr);

    // Counts `animation` as running until it finishes, stops or is deleted.
    void add(QAbstractAnimation* animation);
    int running() const { return int(running_.size()); }
    // Stops every running animation where it is; no allFinished() is said for them.
    void stopAll();

signals:
    void allFinished();

private:
    void drop(QAbstractAnimation* animation);

    QList<QPointer<QAbstractAnimation>> running_;
    QTimer settle_;
};
