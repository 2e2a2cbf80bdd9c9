/* Keeps two colours as plain strings, ready for insertion into style sheets. */
inline constexpr const char* SURFACE = "#FFFFFF";
inline constexpr const char* ON_FILL = "white";
