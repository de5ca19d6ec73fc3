// How code names a resource number: RES_TEXT(5972), RES_MENU(415),
// RES_BITMAP(207), RES_DIALOG(544). Each is the plain number, written as a
// decimal literal so that the build can find it: the bundle compiler scans
// every source file of the program (tests excluded) for these four names
// and fails the build, naming the file, the line and the number, when a
// number is missing in Korean or in English, or is not a decimal literal.
//
// A number used in several places gets a named constant in the header of
// the subsystem that owns it, e.g.
//   inline constexpr int kResDefaultFace = RES_TEXT(5972);
#pragma once

#define RES_TEXT(n) (n)
#define RES_MENU(n) (n)
#define RES_BITMAP(n) (n)
#define RES_DIALOG(n) (n)
