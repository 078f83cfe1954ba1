#pragma once

// One frame: clear, the scene's frame work, swap.
void RenderFrame();
