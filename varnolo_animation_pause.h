#pragma once
// The theme switch's pause of the toolkit's animations. Every widget whose style changes
// would start its CSS transitions, and the toolkit costs several times the restyle itself
// for them. The new theme shows at once in any case, so the transitions wait until the
// window's frame that shows it is painted; then the session's own setting comes back.

#include <gtkmm.h>

class AnimationPause : public sigc::trackable {
public:
    // The window whose painted frame ends a pause.
    explicit AnimationPause(Gtk::Widget& window);
    // The toolkit's settings outlive the window: the session's setting comes back.
    ~AnimationPause();
    AnimationPause(const AnimationPause&) = delete;
    AnimationPause& operator=(const AnimationPause&) = delete;

    // Turns animations off, when the session has them on, until a moment after the
    // window's next painted frame; a pause while paused postpones the return.
    void pause();
    // Gives the session its setting back now.
    void resume();

private:
    bool on_switch_done();
    static void on_painted(AnimationPause* self);
    void stop_waiting_for_frame();
    bool on_time_to_resume();

    Gtk::Widget& window_;
    bool paused_ = false;
    sigc::connection back_;
    Glib::RefPtr<Gdk::FrameClock> clock_;
    gulong painted_handler_ = 0;
    // A moment more after the frame, so that the other windows have painted theirs as well.
    static constexpr unsigned kBackAfterFrame = 200;     // ms
    static constexpr unsigned kBackWithoutFrame = 1000;  // ms
};
