inline constexpr const char* SURFACE = "#FFFFFF";
