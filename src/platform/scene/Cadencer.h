#pragma once
// The cadencer: a timer that calls its progress handlers with the seconds elapsed since the
// last call (delta) and in all (total). It runs only while it is enabled and at least one
// subscribed handler needs it, so a program with nothing to animate wakes up for nothing.
// A follower is called on every frame the cadencer makes, but makes none by itself: work that
// must keep pace with the scene's time without being a reason for that time to run.
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <vector>

namespace tolvane::scene {

class Cadencer {
public:
    using Handler = std::function<void(double deltaSeconds, double totalSeconds)>;

    explicit Cadencer(int intervalMs = 16);
    ~Cadencer();

    int Subscribe(Handler handler); // returns an id for Unsubscribe
    int Follow(Handler handler);    // the same, as a follower
    void Unsubscribe(int id);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int ms);
    // True while the timer is actually running.
    bool Running() const { return timer_.isActive(); }
    // Seconds of running time handed out so far.
    double CurrentTime() const { return total_; }

private:
    void Update();
    void Tick();

    QTimer timer_;
    QElapsedTimer clock_;
    struct Entry {
        int id;
        Handler fn;
        bool drives;
    };
    int Add(Handler handler, bool drives);

    std::vector<Entry> handlers_;
    int nextId_ = 1;
    bool enabled_ = true;
    double total_ = 0;
};

} // namespace tolvane::scene
