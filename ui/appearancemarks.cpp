/*
 * Holds the pictures of the skin as rows of text and hands them out by reference. Each picture is
 * an array of strings, wrapped in a TMarkPicture with its width and height, and the accessors at
 * the end return these records, some picked by an index. The row pointer carries no size, so a
 * picture that is resized needs its record changed too. The records are constant and live as long
 * as the program, so a caller may keep a reference.
 */
#include "ui/appearancemarks.h"

namespace {

// The pictures keep one row a line.
// clang-format off

// ---- arrow kinds, 7 x 7 ----
const char* const kUp[] = {
    ".......",
    "...+...",
    "..+#+..",
    ".+###+.",
    "+#####+",
    ".......",
    ".......",
};
// kUp turned over top to bottom: the point sits in row 5 instead of row 1, so a change to one
// shape belongs in both.
const char* const kDown[] = {
    ".......",
    ".......",
    "+#####+",
    ".+###+.",
    "..+#+..",
    "...+...",
    ".......",
};
// kUp with rows and columns exchanged; kRight is the mirror image of this one.
const char* const kLeft[] = {
    "....+..",
    "...+#..",
    "..+##..",
    ".+###..",
    "..+##..",
    "...+#..",
    "....+..",
};
const char* const kRight[] = {
    "..+....",
    "..#+...",
    "..##+..",
    "..###+.",
    "..##+..",
    "..#+...",
    "..+....",
};
// Row 3 is the bar between the two heads, and each head is cut to two rows so that everything fits
// in seven.
const char* const kUpDown[] = {
    "..+#+..",
    ".+###+.",
    ".......",
    ".#####.",
    ".......",
    ".+###+.",
    "..+#+..",
};
// kUpDown with rows and columns exchanged.
const char* const kLeftRight[] = {
    ".......",
    ".+.#.+.",
    "+#.#.#+",
    "##.#.##",
    "+#.#.#+",
    ".+.#.+.",
    ".......",
};
const char* const kClose[] = {
    ".......",
    ".#+.+#.",
    ".+#+#+.",
    "..+#+..",
    ".+#+#+.",
    ".#+.+#.",
    ".......",
};
// The four dot pictures hold the same 3 x 3 block, its corners at half strength, moved against a
// different edge: here columns 4..6.
const char* const kDotRight[] = {
    ".......",
    ".......",
    "....+#+",
    "....###",
    "....+#+",
    ".......",
    ".......",
};
const char* const kDotBottom[] = {
    ".......",
    ".......",
    ".......",
    ".......",
    "..+#+..",
    "..###..",
    "..+#+..",
};
const char* const kDotLeft[] = {
    ".......",
    ".......",
    "+#+....",
    "###....",
    "+#+....",
    ".......",
    ".......",
};
const char* const kDotTop[] = {
    "..+#+..",
    "..###..",
    "..+#+..",
    ".......",
    ".......",
    ".......",
    ".......",
};
const char* const kPlus[] = {
    ".......",
    "...#...",
    "...#...",
    ".#####.",
    "...#...",
    "...#...",
    ".......",
};
// Row 3 of kPlus alone, so the bar keeps its place when one picture replaces the other.
const char* const kMinus[] = {
    ".......",
    ".......",
    ".......",
    ".#####.",
    ".......",
    ".......",
    ".......",
};

// The place in this table is the arrow kind. The order follows akUp to akMinus in
// TAppearanceManager, so a new kind has to go in at the same place in both.
const TMarkPicture kArrows[13] = {
    {7, 7, kUp},        {7, 7, kDown},  {7, 7, kLeft},     {7, 7, kRight},     {7, 7, kUpDown},
    {7, 7, kLeftRight}, {7, 7, kClose}, {7, 7, kDotRight}, {7, 7, kDotBottom}, {7, 7, kDotLeft},
    {7, 7, kDotTop},    {7, 7, kPlus},  {7, 7, kMinus},
};

const char* const kCheck[] = {
    ".......",
    ".....+#",
    "....+#+",
    "#+.+#+.",
    "+#+#+..",
    ".+#+...",
    "..+....",
};

// ---- eyes, 9 x 7 ----
const char* const kEyeClosed[] = {
    ".........",
    ".........",
    "#.......#",
    ".#+...+#.",
    "..+###+..",
    ".+.+.+.+.",
    ".........",
};
const char* const kEyeOpen[] = {
    "..+###+..",
    ".#+...+#.",
    "#..+#+..#",
    "#..###..#",
    "#..+#+..#",
    ".#+...+#.",
    "..+###+..",
};

// ---- link, 9 x 12, and pen, 12 x 12 ----
const char* const kLinkNone[] = {
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
    ".........",
};
const char* const kLinkChain[] = {
    ".........",
    "...###...",
    "..#...#..",
    "..#...#..",
    "..#.#.#..",
    "....#....",
    "....#....",
    "..#.#.#..",
    "..#...#..",
    "..#...#..",
    "...###...",
    ".........",
};
// The only mask that uses all four strengths from '-' to '#'.
const char* const kPen[] = {
    "............",
    ".........+#.",
    "........#-.#",
    ".......#-.#.",
    "......#-.#..",
    ".....#-.#...",
    "....#-.#....",
    "...#-.#.....",
    "..##.#......",
    "..#*#.......",
    "..##........",
    "............",
};

// ---- the hooked arrow of the clipping mark, 9 x 9 ----
const char* const kClipping[] = {
    ".#.......",
    ".#.......",
    ".#.......",
    ".#...#...",
    ".#...##..",
    ".#######.",
    ".....##..",
    ".....#...",
    ".........",
};

// ---- position images 1..7 ----
const char* const kThumb[] = {
    "000010000",
    "000161000",
    "001643100",
    "016444310",
    "164444431",
    "164444431",
    "164444431",
    "143333331",
    "111111111",
};
// The only map that uses the indices 2 and 5.
const char* const kLowerThumb[] = {
    "000010000",
    "000161000",
    "001653100",
    "016544310",
    "165444421",
    "153333321",
    "111111111",
};
// Inside the edge 6 and 4 alternate, shifted by one column from row to row, which makes a
// checkerboard.
const char* const kCheckedThumb[] = {
    "000010000",
    "000161000",
    "001643100",
    "016464310",
    "164646431",
    "166464631",
    "164646431",
    "143333331",
    "111111111",
};
// The inner 3s move one column left with each row and repeat every three columns: columns 3 and 6
// in row 4, then 2 and 5 in row 5.
const char* const kHatchedThumb[] = {
    "000010000",
    "000161000",
    "001643100",
    "016434310",
    "164344331",
    "163443431",
    "164434431",
    "143333331",
    "111111111",
};
const char* const kRuledThumb[] = {
    "000010000",
    "000161000",
    "001643100",
    "016333310",
    "164444431",
    "163333331",
    "164444431",
    "143333331",
    "111111111",
};
const char* const kFlatThumb[] = {
    "1111111111",
    "1666666631",
    "1644444431",
    "1644444431",
    "1644444431",
    "1333333331",
    "1111111111",
};

// Entry 0 is 0 x 0, so a loop over its Height never reaches the null row pointer. Entries 1 and 2
// share kThumb, and a change to it shows in both.
const TMarkPicture kPositions[8] = {
    {0, 0, nullptr},       {9, 9, kThumb},        {9, 9, kThumb},      {9, 7, kLowerThumb},
    {9, 9, kCheckedThumb}, {9, 9, kHatchedThumb}, {9, 9, kRuledThumb}, {10, 7, kFlatThumb},
};

// ---- tabs, 18 x 18: columns 0..8 the left end, 9..17 the right end ----
const char* const kTabInactive[] = {
    "000000001100000000",
    "000000001100000000",
    "000000014310000000",
    "000000014310000000",
    "000000144431000000",
    "000000144431000000",
    "000001444443100000",
    "000001444443100000",
    "000014444444310000",
    "000014444444310000",
    "000144444444431000",
    "000144444444431000",
    "001444444444443100",
    "001444444444443100",
    "014444444444444310",
    "014444444444444310",
    "111111111111111111",
    "666666666666666666",
};
// The sloping sides run on through the last row, where kTabInactive has a full line of 1 and below
// it one of 6, so an active tab has no line along its foot.
const char* const kTabActive[] = {
    "000000001100000000",
    "000000001100000000",
    "000000016310000000",
    "000000016310000000",
    "000000164431000000",
    "000000164431000000",
    "000001644443100000",
    "000001644443100000",
    "000016444444310000",
    "000016444444310000",
    "000164444444431000",
    "000164444444431000",
    "001644444444443100",
    "001644444444443100",
    "016444444444444310",
    "016444444444444310",
    "164444444444444431",
    "164444444444444431",
};

// clang-format on

const TMarkPicture kTabs[2] = {{18, 18, kTabInactive}, {18, 18, kTabActive}};

}  // namespace

// The strengths are quarters of 0x100, the last one lowered to 0xFF because 0x100 would not fit in
// the byte.
uint8_t markMaskByte(char C) {
    switch (C) {
        case '-':
            return 0x40;
        case '+':
            return 0x80;
        case '*':
            return 0xC0;
        case '#':
            return 0xFF;
        // '.' has no case of its own and lands here. So do the digits of the colour-index maps,
        // which would read as an empty mask.
        default:
            return 0;
    }
}

// Kind is the table index itself and must be 0..12.
const TMarkPicture& arrowMask(int32_t Kind) {
    return kArrows[Kind];
}

const TMarkPicture& checkMask() {
    static const TMarkPicture m{7, 7, kCheck};
    return m;
}

// Visible is used as an index, so it must be exactly 0 or 1, not just some nonzero value.
const TMarkPicture& eyeMask(int32_t Visible) {
    static const TMarkPicture m[2] = {{9, 7, kEyeClosed}, {9, 7, kEyeOpen}};
    return m[Visible];
}

const TMarkPicture& linkMask(int32_t Kind) {
    static const TMarkPicture m[2] = {{9, 12, kLinkNone}, {9, 12, kLinkChain}};
    return m[Kind];
}

const TMarkPicture& penMask() {
    static const TMarkPicture m{12, 12, kPen};
    return m;
}

const TMarkPicture& clippingMask() {
    static const TMarkPicture m{9, 9, kClipping};
    return m;
}

// Index must be 0..7, and 0 gives the empty picture whose Rows is null.
const TMarkPicture& positionMap(int32_t Index) {
    return kPositions[Index];
}

// The TTabState values fit as they are: tsNone is 0 and tsActive is 1.
const TMarkPicture& tabMap(int32_t Active) {
    return kTabs[Active];
}
