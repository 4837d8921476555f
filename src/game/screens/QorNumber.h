#pragma once
// A number display that counts smoothly from one value to another and queues successive changes; the
// owning view calls Update() once per frame. A rise takes the increase time and a fall the decrease time
// whatever the span, and a pile of queued changes runs faster so the display never lags far behind.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace cubeisles {

class UiText;

/// One queued change of a QorNumber.
struct QorNumberProperties {
    std::int64_t From = 0;
    std::int64_t To = 0;
    float Time = 0;  ///< duration chosen when queued; the running change times itself from the fields
};

class QorNumber {
public:
    /// `updateInterval`: -1 writes the text every update, n > 0 every n-th, 0 never while counting.
    QorNumber(UiText* numberText, float increaseTime, float decreaseTime, int updateInterval);

    /// The shown text changed length.
    Event<> DigitCountChanged;
    /// The queue of changes ran empty.
    Event<> AnimationFinished;

    /// Where the number is written; either may be null.
    UiText* NumberText = nullptr;
    UiText* NumberTextStyled = nullptr;

    /// The target value: the last value set or counted to.
    std::int64_t Current() const { return _qorNumber; }
    /// Jumps to `value` at once; queued changes stay queued.
    void SetCurrent(std::int64_t value);
    /// Counts to `to` after the changes already queued.
    void ChangeTo(std::int64_t to);
    /// Drops every queued change and shows the target value.
    void ClearAllAnimations();
    /// Advances the running change by one frame of game time.
    void Update();
    /// Counts one update and writes `newValue` when the interval allows.
    void CallOnUpdate(double newValue);

    /// Text of a value (already rounded down); the default writes "1,234,567".
    std::function<std::string(double)> Formatter;
    /// Speed-up factor when more than two changes are queued.
    float ListLengthSpeedCoef() const { return _listLengthSpeedCoef; }
    void SetListLengthSpeedCoef(float coef) { _listLengthSpeedCoef = coef; }

    /// The text last written.
    const std::string& ShownText() const { return _shownText; }
    /// Whether a change is running.
    bool IsAnimating() const { return _isNewNumberLoaded; }
    /// The target before the last change.
    std::int64_t LastNumber() const { return _lastNumber; }
    std::size_t QueuedCount() const { return _animList.size(); }

    /// Whole part of `value` with "," between groups of three digits.
    static std::string DefaultFormat(double value);

private:
    void StartNext();
    void WriteValue(double value);
    void WriteByInterval(double value);

    std::int64_t _qorNumber = 0;
    std::int64_t _lastNumber = 0;
    float _increaseTime;
    float _decreaseTime;
    int _updateInterval;
    int _mod = 0;
    bool _isNewNumberLoaded = false;
    double _deltaFrom = 0;
    double _deltaTo = 0;
    double _totalDelta = 0;
    float _listLengthSpeedCoef = 10;
    std::deque<QorNumberProperties> _animList;
    std::string _shownText;
};

}  // namespace cubeisles
