// Panel layout: the page divided into a grid of equal cells, each with a gap at its left and
// bottom, with text size, mark size and line width scaled to the cell; the choice of the
// panel that the following drawing goes into. Page coordinates in points.
#pragma once

namespace korva {

// rows >= 1 defines a layout of rows x columns cells over x0..x1 by y0..y1 (aspect > 0:
// cells whose drawing area has that height to width ratio, hanging down from y1) and
// makes panel the current one (negative: no layout); rows < 1 selects panel (0 or less:
// the next one) as the page window.
void glaout(int panel, int rows, int columns, double x0, double x1, double y0, double y1,
            double xgap, double ygap, double aspect);
// The panel selection of an active layout, without the open-file test.
void gpanel(int panel);

}  // namespace korva
