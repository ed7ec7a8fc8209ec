/*
 * Holds the whole tab strip stylesheet as one raw string literal that the caller loads into its
 * CSS provider. The rules match CSS classes that the widgets add to themselves, such as
 * zephra-caption-button or zephra-tab-chip-active. Their colours come from the theme's @zephra_
 * names. A class renamed in either the widget code or here simply stops matching, and nothing
 * reports it.
 */
#include "app/tab_strip/tab_strip_style.h"

namespace zephra::app {

// The R"css( ... )css" delimiter lets the CSS contain quotes and parentheses without escaping. The
// literal has static storage, so the pointer stays valid for the program's life.
const char* tabStripStyleRules() {
    // Hover and press tints are drawn as a one-colour linear-gradient background-image over the
    // unchanged background-color. For example, a chip's 8% onSurfaceVariant wash is laid over
    // whichever container colour the chip shows, and the active chip swaps in its own tint colour.
    // Focus rings sit outside the chip holder (offset 1px) but inside the borderless buttons
    // (offset -2px).
    return R"css(
.zephra-tab-strip { background-color: @zephra_surface; }

button.zephra-tonal-icon-button {
  min-width: 32px; min-height: 32px; padding: 0; border: none; border-radius: 9999px;
  background-image: none; box-shadow: none; text-shadow: none; outline: none;
  background-color: @zephra_secondaryContainer; color: @zephra_onSecondaryContainer;
}
button.zephra-tonal-icon-button:hover {
  background-image: linear-gradient(alpha(@zephra_onSecondaryContainer, 0.08), alpha(@zephra_onSecondaryContainer, 0.08));
}
button.zephra-tonal-icon-button:active {
  background-image: linear-gradient(alpha(@zephra_onSecondaryContainer, 0.1), alpha(@zephra_onSecondaryContainer, 0.1));
}
button.zephra-tonal-icon-button:disabled {
  background-color: alpha(@zephra_onSurface, 0.12); color: alpha(@zephra_onSurface, 0.38);
}

.zephra-tab-chip {
  padding: 0 8px 0 14px; border-radius: 10px;
  border: 1px solid alpha(@zephra_outlineVariant, 0.5);
  background-color: @zephra_surfaceContainerHigh; color: @zephra_onSurfaceVariant;
}
.zephra-tab-chip.zephra-tab-chip-active {
  border-color: transparent;
  background-color: @zephra_secondaryContainer; color: @zephra_onSecondaryContainer;
}
.zephra-tab-chip:hover { background-image: linear-gradient(alpha(@zephra_onSurfaceVariant, 0.08), alpha(@zephra_onSurfaceVariant, 0.08)); }
.zephra-tab-chip.zephra-tab-chip-active:hover { background-image: linear-gradient(alpha(@zephra_onSecondaryContainer, 0.08), alpha(@zephra_onSecondaryContainer, 0.08)); }
.zephra-tab-chip-title {
  color: inherit; font-size: 14px; font-weight: 500; letter-spacing: 0.1px; line-height: 1.1;
}
.zephra-tab-chip-active .zephra-tab-chip-title { font-weight: 600; }
button.zephra-tab-chip-close {
  min-width: 0; min-height: 0; padding: 3px; border: none; border-radius: 6px;
  background: none; box-shadow: none; text-shadow: none; outline: none;
  color: alpha(@zephra_onSurfaceVariant, 0.85);
}
.zephra-tab-chip-active button.zephra-tab-chip-close { color: alpha(@zephra_onSecondaryContainer, 0.85); }
button.zephra-tab-chip-close:hover { background-color: alpha(@zephra_onSurfaceVariant, 0.12); }
.zephra-tab-chip-active button.zephra-tab-chip-close:hover { background-color: alpha(@zephra_onSecondaryContainer, 0.12); }

/* Elevation 8; the blurs stay small enough for GTK's GL renderer to draw them cleanly
   around the short "Copied" card. */
.zephra-spec-callout {
  padding: 10px 12px; border-radius: 10px;
  background-color: @zephra_surfaceContainerHighest; color: @zephra_onSurface;
  box-shadow: 0 5px 5px -3px alpha(@zephra_shadow, 0.2), 0 6px 8px 0 alpha(@zephra_shadow, 0.14),
              0 3px 8px 1px alpha(@zephra_shadow, 0.12);
}
/* Specific enough to win over the root's "labels inherit their colour". */
.zephra-spec-callout label.zephra-spec-callout-glyph { color: @zephra_primary; }
.zephra-spec-callout label.zephra-spec-callout-text {
  color: @zephra_onSurface; font-size: 13px; font-weight: 600; line-height: 1.25;
}
.zephra-spec-callout label.zephra-spec-callout-url {
  color: alpha(@zephra_onSurfaceVariant, 0.8); font-size: 11px; line-height: 1.2;
}

button.zephra-caption-button {
  min-width: 0; min-height: 0; padding: 0; border: none; border-radius: 0;
  background: none; box-shadow: none; text-shadow: none; outline: none; transition: none;
  color: @zephra_onSurfaceVariant;
}
button.zephra-caption-button:hover { background-color: alpha(@zephra_onSurface, 0.1); }
button.zephra-caption-button.zephra-caption-close:hover { background-color: #c42b1c; color: #ffffff; }

/* Keyboard focus: a ring in the primary colour on whatever the keys reached. */
.zephra-tab-chip-holder { border-radius: 10px; }
.zephra-tab-chip-holder:focus-visible { outline: 2px solid @zephra_primary; outline-offset: 1px; }
button.zephra-tonal-icon-button:focus-visible, button.zephra-tab-chip-close:focus-visible,
button.zephra-caption-button:focus-visible, button.zephra-mcp-pill:focus-visible,
button.zephra-zoom-indicator:focus-visible {
  outline: 2px solid @zephra_primary; outline-offset: -2px;
}
)css";
}

}  // namespace zephra::app
