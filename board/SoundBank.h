#pragma once
// The sound bank: one sound per slot 0-66 of the sound table, decoded once into memory when the
// window loads and released when it unloads. Everything is heard through one output stream that
// stays open for the window's life and mixes the slots itself, on a thread of its own. The board
// asks for a slot; the bank decides whether it is heard (the two switches of the sound button, the
// minimised window).

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

// The sounds the board plays of its own, by what they mean (the rules' sounds come with the
// timeline as slots).
enum class BoardSound : uint8_t {
    ButtonClick // a button of the board pressed: the result panel's, the open-record emblem
};

class SoundBank : public QObject {
    Q_OBJECT
public:
    explicit SoundBank(QObject* parent = nullptr);
    ~SoundBank() override;

    // Loads every slot's file from soundDir (slot name + ".wav", "M\" and "F\" as subfolders); a
    // missing or unreadable file, or no sound device, leaves its slot silent. Returns at once: the
    // output is opened and the files are decoded in the background.
    void load(const QString& soundDir);
    // Releases every slot.
    void release();
    // Whether a slot has a sound (once its file is decoded).
    bool loaded(int slot) const;

    // The sound button's switches (both on at first) and the window's state.
    void setSwitches(bool effectsOn, bool voicesOn);
    void setWindowMinimised(bool minimised);
    // Whether a sound of this kind is heard now; its pause is waited for only then.
    bool audible(bool isVoice) const;

    // Starts a slot once from its beginning when it is audible (a slot still playing starts
    // again); returns whether it was audible.
    bool play(int slot, bool isVoice);
    bool play(BoardSound sound);

signals:
    // A play() has started a slot's sound in the mix (emitted at once, in the caller's thread);
    // not for a sound that is not heard or a slot without a sound.
    void mixed(int slot);

private:
    struct Mix;
    class Output;
    // The slots' sounds and the sounds playing, shared with the output's thread.
    std::shared_ptr<Mix> mix_;
    Output* output_ = nullptr;
    bool effectsOn_ = true, voicesOn_ = true;
    bool minimised_ = false;
};
