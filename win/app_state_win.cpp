#include "win/app_state_win.h"

namespace morvi {

AppState& app() {
    static AppState state;
    return state;
}

std::optional<PayloadType> typeAtIndex(int index) {
    if (index < 0 || index >= kPayloadTypeCount) return std::nullopt;
    return static_cast<PayloadType>(index);
}

int indexOf(std::optional<PayloadType> type) { return type ? static_cast<int>(*type) : -1; }
int indexOf(std::optional<Format> format) { return format ? formatIndex(*format) : -1; }

}  // namespace morvi
