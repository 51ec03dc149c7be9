#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <optional>

enum class RowPart;

/// Where a menu page stands, in the menu's own units: an area of 1200 x 900, the game window's
/// start size, shown letterboxed in the window as the table is. Rows stand one under another
/// below the title; a choice's "<" and ">" are boxes of their own on its row.
namespace pageLayout
{
constexpr float kAreaWidth = 1200.0f;
constexpr float kAreaHeight = 900.0f;
inline const sf::Vector2f kAreaSize(kAreaWidth, kAreaHeight);

/// The title's centre.
inline const sf::Vector2f kTitleCentre(kAreaWidth / 2.0f, 110.0f);
/// The row of balls under the title: its top and each ball's size.
constexpr float kBallsTop = 200.0f;
constexpr float kBallSize = 56.0f;

/// The centre of the notice line, between the balls and the first row, and the most width it
/// takes.
inline const sf::Vector2f kNoticeCentre(kAreaWidth / 2.0f, 278.0f);
constexpr float kNoticeWidth = 1160.0f;

constexpr float kRowLeft = 200.0f;
constexpr float kRowWidth = 800.0f;
constexpr float kFirstRowTop = 300.0f;
constexpr float kRowHeight = 64.0f;
/// From one row's top to the next one's.
constexpr float kRowPitch = 76.0f;
/// A row's label stands this far in from its left.
constexpr float kLabelIndent = 30.0f;
/// A choice's "<" and ">" boxes and the value between them.
constexpr float kPreviousLeft = 580.0f;
constexpr float kArrowWidth = 80.0f;
constexpr float kNextLeft = 900.0f;

/// A field's box on its row, where its text stands, and the size of that text; why the field
/// refused an edit stands under the box, ending where it ends.
constexpr float kFieldLeft = 560.0f;
constexpr float kFieldWidth = 420.0f;
constexpr float kFieldInset = 4.0f;
constexpr float kFieldHeight = 42.0f;
constexpr unsigned int kFieldTextSize = 26;
constexpr float kRefusalMiddle = 54.0f;
constexpr unsigned int kRefusalTextSize = 17;
/// The lines of notes under a page's rows: their first line's top, their size and pitch.
constexpr float kNotesGap = 30.0f;
constexpr unsigned int kNoteTextSize = 24;
constexpr float kNotePitch = 34.0f;
/// The most characters of a line of notes: a longer one is wrapped.
constexpr std::size_t kNoteColumns = 76;

/// The box of row `index`.
sf::FloatRect rowBox(std::size_t index);
/// The "<" and ">" boxes of row `index`.
sf::FloatRect previousBox(std::size_t index);
sf::FloatRect nextBox(std::size_t index);

/// Where `point` meets one of a page's first `rowCount` rows; nothing between or off them.
struct RowHit
{
    std::size_t row;
    RowPart part;
};
/// The text box of the field on row `index`.
sf::FloatRect fieldBox(std::size_t index);
/// The top of the first line of notes under `rowCount` rows.
float notesTop(std::size_t rowCount);

std::optional<RowHit> rowAt(std::size_t rowCount, sf::Vector2f point);
} // namespace pageLayout
