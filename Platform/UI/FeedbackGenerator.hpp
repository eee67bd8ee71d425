#pragma once

#include <string>
#include <vector>

namespace ui {

// Haptic feedback, recorded in order with its time on the clock (nothing vibrates here).
struct HapticRecord {
    std::string kind;   // "notification", "selection", "impact"
    std::string style;  // success / warning / error; light / medium / heavy / soft / rigid; empty
    double time = 0;
    bool operator==(const HapticRecord&) const = default;
};

class HapticLog {
public:
    static HapticLog& shared();
    void append(HapticRecord record) { records_.push_back(std::move(record)); }
    const std::vector<HapticRecord>& records() const { return records_; }
    void clear() { records_.clear(); }

private:
    std::vector<HapticRecord> records_;
};

class NotificationFeedbackGenerator {
public:
    enum class FeedbackType { success, warning, error };
    void prepare() {}
    void notificationOccurred(FeedbackType type);
};

class SelectionFeedbackGenerator {
public:
    void prepare() {}
    void selectionChanged();
};

class ImpactFeedbackGenerator {
public:
    enum class Style { light, medium, heavy, soft, rigid };
    explicit ImpactFeedbackGenerator(Style style = Style::medium) : style_(style) {}
    void prepare() {}
    void impactOccurred(double intensity = 1);

private:
    Style style_;
};

}  // namespace ui
