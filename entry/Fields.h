#pragma once
// The route entry panel's controls, and the fields by role: destination
// octets, mask octets, metric.
#include <QLineEdit>

#include <algorithm>
#include <array>

class QCheckBox;
class QComboBox;
class HotTrackButton;

// The main window holds these; the panel's work reaches them only through here.
struct EntryPanel {
    QComboBox *adapterChoice = nullptr;
    std::array<QLineEdit *, 4> destinationOctets{};
    std::array<QLineEdit *, 4> maskOctets{};
    QLineEdit *metricField = nullptr;
    QCheckBox *keepPersistent = nullptr;
    HotTrackButton *addRouteButton = nullptr;
    HotTrackButton *deleteRouteButton = nullptr;
};

inline std::array<QLineEdit *, 4> DestinationFields(const EntryPanel &panel)
{
    return panel.destinationOctets;
}

inline std::array<QLineEdit *, 4> MaskFields(const EntryPanel &panel)
{
    return panel.maskOctets;
}

inline std::array<QLineEdit *, 9> EntryFields(const EntryPanel &panel)
{
    const auto &d = panel.destinationOctets;
    const auto &m = panel.maskOctets;
    return {d[0], d[1], d[2], d[3], m[0], m[1], m[2], m[3], panel.metricField};
}

// Empty means no characters at all: a field of blanks is filled.
template <class Fields>
bool AnyEmpty(const Fields &fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const QLineEdit *field) { return field->text().isEmpty(); });
}
