/*
 * Switches the toolkit's animation setting off for a theme change and gives it back later. One
 * connection, back_, holds the pending return: an idle callback, then a 1000 ms timeout, replaced
 * by a 200 ms one once a frame is painted.
 */
#include "varnolo_animation_pause.h"

AnimationPause::AnimationPause(Gtk::Widget& window) : window_(window) {}

AnimationPause::~AnimationPause() { resume(); }

void AnimationPause::pause()
{
    auto settings = Gtk::Settings::get_default();
    if (!paused_) {
        // Animations already off leave paused_ false, so resume() will not turn them on.
        if (!settings->property_gtk_enable_animations().get_value())
            return;
        paused_ = true;
        settings->property_gtk_enable_animations() = false;
    }
    stop_waiting_for_frame();
    back_.disconnect();
    // The wait for a frame counts from when the switch's own work has returned to the loop:
    // on a slow machine the theme alone may take longer than the wait.
    back_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &AnimationPause::on_switch_done),
                                        Glib::PRIORITY_HIGH);
    // Without a mapped window there is no frame to wait for, and the 1000 ms timeout ends the
    // pause.
    if (window_.get_mapped() && window_.get_window()) {
        clock_ = window_.get_window()->get_frame_clock();
        if (clock_)
            painted_handler_ = g_signal_connect_swapped(clock_->gobj(), "after-paint",
                                                        G_CALLBACK(on_painted), this);
    }
}

bool AnimationPause::on_switch_done()
{
    back_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &AnimationPause::on_time_to_resume),
                                           kBackWithoutFrame);
    return false;
}

void AnimationPause::on_painted(AnimationPause* self)
{
    // Only the first frame counts; later ones would keep restarting the 200 ms.
    self->stop_waiting_for_frame();
    self->back_.disconnect();
    self->back_ = Glib::signal_timeout().connect(
        sigc::mem_fun(*self, &AnimationPause::on_time_to_resume), kBackAfterFrame);
}

void AnimationPause::stop_waiting_for_frame()
{
    // The handler holds a bare pointer that sigc::trackable does not guard, so it must go before
    // this object does.
    if (clock_ && painted_handler_)
        g_signal_handler_disconnect(clock_->gobj(), painted_handler_);
    painted_handler_ = 0;
    clock_.reset();
}

bool AnimationPause::on_time_to_resume()
{
    resume();
    return false;
}

void AnimationPause::resume()
{
    stop_waiting_for_frame();
    back_.disconnect();
    if (!paused_)
        return;
    paused_ = false;
    // Back to following the session, which had them on.
    auto settings = Gtk::Settings::get_default();
    gtk_settings_reset_property(settings->gobj(), "gtk-enable-animations");
    // The pause began with animations on, so a reset that still reads off is overridden.
    if (!settings->property_gtk_enable_animations().get_value())
        settings->property_gtk_enable_animations() = true;
}
