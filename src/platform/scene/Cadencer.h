#pragma once
// The cadencer: a timer that calls its progress handlers with the seconds elapsed since the
// last call (delta) and in all (total). It runs only while it is enabled and at least one
// handler is subscribed, so a program with nothing to animate wakes up for nothing.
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
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    bool enabled_ = true;
    double total_ = 0;
};

} // namespace tolvane::scene
