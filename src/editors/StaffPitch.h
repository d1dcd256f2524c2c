#pragma once
// The pitch under a point of the grand staff: on the staff nearer to the point, the staff step
// under it (two steps per staff space, counted from the staff's reference line) read as the pitch
// the key signature gives that step. Points between the split point's place on the upper staff
// and its place on the lower staff give the split point itself.
namespace velmora {

struct GrandStaffPlace {
    int ReferenceY[2] = {0, 0};  // y of step 0 of the upper and the lower staff
    int StaffSpace = 8;          // distance of two staff lines
    int TopLineY[2] = {0, 0};    // y of each staff's top line
    int BottomLineY[2] = {0, 0};
};

// The display pitch at y (0-127) in a measure of the given key; splitPoint 1-127.
int PitchAtY(const GrandStaffPlace& place, int y, int key, int splitPoint);
// The y of a staff step: reference y - step x staff space / 2.
int StaffStepY(const GrandStaffPlace& place, int staff, int step);

}  // namespace velmora
