#pragma once

// Deploys the skin kit library beside the program when missing and applies skin n (1…33)
// to every window of the application.
void ApplySkin(int n);
