#pragma once

namespace nelvo {

// Rounds an amount of lira to whole kuruş: times 100, halves away from zero, divided by 100.
double roundKurus(double amount);

} // namespace nelvo
