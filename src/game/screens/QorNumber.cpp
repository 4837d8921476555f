/*
 * Queues changes of a displayed number and plays them one after another. ChangeTo moves the target
 * at once but only appends to _animList; Update moves _deltaFrom along the front entry, then
 * writes the exact end, removes the entry and calls StartNext. StartNext loads the next entry or,
 * with none left, raises AnimationFinished.
 */
#include "game/screens/QorNumber.h"

#include <cmath>
#include <limits>

#include "game/config/GameSound.h"
#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/ui/UiText.h"

namespace cubeisles {

QorNumber::QorNumber(UiText* numberText, float increaseTime, float decreaseTime, int updateInterval)
    : NumberText(numberText),
      Formatter(&QorNumber::DefaultFormat),
      _increaseTime(increaseTime),
      _decreaseTime(decreaseTime),
      _updateInterval(updateInterval) {}

std::string QorNumber::DefaultFormat(double value) {
    if (!std::isfinite(value)) return "0";
    // Clamp before converting: a double beyond the 64-bit range has no defined integer value.
    constexpr double kLimit = 9.2e18;
    value = std::fmax(-kLimit, std::fmin(kLimit, value));
    std::int64_t whole = static_cast<std::int64_t>(value);
    bool negative = whole < 0;
    // Negating whole + 1 and adding the one back as unsigned keeps the negation in range at the
    // lowest 64-bit value: -5 gives 4, then 5.
    std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(whole + 1)) + 1 : static_cast<std::uint64_t>(whole);
    std::string digits = std::to_string(magnitude);
    std::string out;
    // Size of the first, possibly short group. "1234567" has lead 1, so commas go before indexes 1
    // and 4; with lead 0 the i > 0 test prevents a leading comma.
    int lead = static_cast<int>(digits.size() % 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

void QorNumber::WriteValue(double value) {
    // Floor rounds downwards, not towards zero: 3.7 shows 3 and -0.5 shows -1.
    std::string text = Formatter ? Formatter(std::floor(value)) : DefaultFormat(std::floor(value));
    // Without a widget there is nothing to compare lengths against, so every write counts as a change.
    bool lengthChanged = !NumberText || text.size() != NumberText->Text().size();
    _shownText = text;
    if (NumberText) NumberText->SetText(text);
    if (NumberTextStyled) NumberTextStyled->SetText(text);
    if (lengthChanged) DigitCountChanged.Raise();
}

void QorNumber::WriteByInterval(double value) {
    ++_mod;
    // _mod carries on from one change to the next, so an interval of 3 counts updates overall, not
    // from the start of a change.
    if (_updateInterval == -1 || (_updateInterval > 0 && _mod % _updateInterval == 0)) {
        const std::string before = _shownText;
        WriteValue(value);
        // A counting number ticks as its digits move (spaced out, so a fast count is a patter).
        if (_shownText != before) Audio::Play(GameSound::CrystalCount, 0.5f, GameSound::CountSpacing);
    }
}

// A running change keeps its own end points and will write over this value on its next write.
void QorNumber::SetCurrent(std::int64_t value) {
    _qorNumber = value;
    WriteValue(static_cast<double>(value));
}

void QorNumber::ChangeTo(std::int64_t to) {
    std::int64_t from = _qorNumber;
    _lastNumber = _qorNumber;
    _qorNumber = to;
    _animList.push_back({from, to, to > from ? _increaseTime : _decreaseTime});
    // With more than one entry the front is already running, and loading it again would restart
    // it.
    if (_animList.size() == 1) StartNext();
}

void QorNumber::StartNext() {
    if (_animList.empty()) {
        _isNewNumberLoaded = false;
        // Raised last, with the queue empty and the flag down, so a listener may call ChangeTo and
        // have it start at once.
        AnimationFinished.Raise();
        return;
    }
    const QorNumberProperties& next = _animList.front();
    _deltaFrom = static_cast<double>(next.From);
    _deltaTo = static_cast<double>(next.To);
    _totalDelta = std::fabs(_deltaTo - _deltaFrom);
    _isNewNumberLoaded = true;
}

// Drops the queue without raising AnimationFinished.
void QorNumber::ClearAllAnimations() {
    _animList.clear();
    _isNewNumberLoaded = false;
    WriteValue(static_cast<double>(_qorNumber));
}

void QorNumber::CallOnUpdate(double newValue) {
    WriteByInterval(newValue);
}

void QorNumber::Update() {
    if (!_isNewNumberLoaded) return;
    float speed = 1;
    // With the default coefficient of 10, three queued changes run at 10 times the speed and six
    // at 20.
    if (_animList.size() > 2) speed = static_cast<float>(_animList.size()) / 3.0f * _listLengthSpeedCoef;
    bool rising = _deltaTo >= _deltaFrom;
    double step = _totalDelta * Time::DeltaTime() * speed;
    // A zero duration means "at once"; dividing by it would give infinities or NaN.
    float duration = rising ? _increaseTime : _decreaseTime;
    // Scaling by the whole span makes the time independent of it: a span of 100 over 2 s moves 5
    // in a 0.1 s frame.
    double advance = duration > 0 ? step / duration : std::numeric_limits<double>::infinity();
    if (rising)
        _deltaFrom += advance;
    else
        _deltaFrom -= advance;
    bool done = rising ? _deltaFrom >= _deltaTo : _deltaFrom <= _deltaTo;
    if (!done) {
        WriteByInterval(_deltaFrom);
        return;
    }
    ++_mod;
    // Arrival ignores the interval, so the exact end shows even when the interval is 0; any
    // overshoot is dropped.
    WriteValue(_deltaTo);
    _isNewNumberLoaded = false;
    _animList.pop_front();
    StartNext();
}

}  // namespace cubeisles
