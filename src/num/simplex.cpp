/*
 * Minimises a function of ndim variables by moving a simplex of ndim + 1 vertices downhill. Each
 * pass ranks the vertices and reflects the highest through the centroid of the others, then
 * stretches, contracts or shrinks depending on how the trial ranks. The column sums psum travel
 * with p, so a trial point costs ndim steps instead of a pass over the whole matrix. The annealing
 * form runs the same loop on values with fresh noise, while y itself keeps the plain function
 * values.
 */
#include "num/simplex.h"

#include <cmath>
#include <utility>

#include "num/sort.h"

namespace korva {

namespace {

// Tested only between passes of amoeba, so the final count can exceed it by a shrink.
constexpr int itmax = 10000;

using matrix = Array2View<double>;

void sums(matrix p, int ndim, Array<double>& psum) {
  for (int j = 1; j <= ndim; ++j) {
    double s = 0.0;
    for (int i = 1; i <= ndim + 1; ++i) s += p(i, j);
    psum(j) = s;
  }
}

// Moves the best vertex ilo, with its value, to row 1.
void tofront(matrix p, double* y, int ndim, int ilo) {
  std::swap(y[0], y[ilo - 1]);
  for (int j = 1; j <= ndim; ++j) std::swap(p(1, j), p(ilo, j));
}

// Every vertex other than ilo moves halfway towards it and is evaluated again.
void shrink(matrix p, double* y, int ndim, int ilo, Array<double>& psum, const objective& funk) {
  // Here psum is only the argument buffer for funk. The column sums are lost, so the caller must
  // run sums before the next trial.
  for (int i = 1; i <= ndim + 1; ++i) {
    if (i == ilo) continue;
    for (int j = 1; j <= ndim; ++j) {
      psum(j) = 0.5 * (p(i, j) + p(ilo, j));
      p(i, j) = psum(j);
    }
    y[i - 1] = funk(psum);
  }
}

// The trial point (1 - fac) * centroid + fac * p(ihi), the centroid over the other vertices.
void trial(matrix p, const Array<double>& psum, Array<double>& ptry, int ndim, int ihi,
           double fac) {
  // psum includes vertex ihi, and f2 takes it out again. With ndim = 2 and fac = -1, f1 = 1 and f2
  // = 2, giving psum - 2 p(ihi), which is twice the centroid minus p(ihi).
  double f1 = (1.0 - fac) / ndim;
  double f2 = f1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry(j) = psum(j) * f1 - p(ihi, j) * f2;
}

void accept(matrix p, Array<double>& psum, const Array<double>& ptry, int ndim, int ihi) {
  for (int j = 1; j <= ndim; ++j) {
    // Needs the old coordinate, so it must precede the overwrite of p.
    psum(j) = psum(j) - p(ihi, j) + ptry(j);
    p(ihi, j) = ptry(j);
  }
}

// A thermal fluctuation: temptr * |ln u|, never negative; tt is the negated temperature.
inline double fluct(double tt) { return tt * std::log(ran1(ambsa::idum)); }

// The trial step of amotsa at the temperature term tt (amebsa hands down its own copy).
double trialsa(matrix p, double* y, Array<double>& psum, Array<double>& ptry, int ndim, double* pb,
               double& yb, const objective& funk, int ihi, double& yhi, double fac, double tt) {
  trial(p, psum, ptry, ndim, ihi, fac);
  double ytry = funk(ptry);
  // Judged on the plain value and before the acceptance test, so a good point is recorded even if
  // the step is then refused.
  if (ytry <= yb) {
    for (int j = 1; j <= ndim; ++j) pb[j - 1] = ptry(j);
    yb = ytry;
  }
  // The trial gets a favourable fluctuation, the vertices an unfavourable one.
  double yflu = ytry - fluct(tt);
  if (yflu < yhi) {
    // y gets the plain value and yhi the fluctuated one; the next ranking draws new noise on y.
    y[ihi - 1] = ytry;
    yhi = yflu;
    accept(p, psum, ptry, ndim, ihi);
  }
  return yflu;
}

}  // namespace

// The trial value comes back whether or not it was accepted; the caller picks its next step from
// it.
double amotry(Array2View<double> p, double* y, Array<double>& psum, Array<double>& ptry, int ndim,
              const objective& funk, int ihi, double fac) {
  trial(p, psum, ptry, ndim, ihi, fac);
  double ytry = funk(ptry);
  if (ytry < y[ihi - 1]) {
    y[ihi - 1] = ytry;
    accept(p, psum, ptry, ndim, ihi);
  }
  return ytry;
}

void amoeba(Array2View<double> p, double* y, int ndim, double ftol, const objective& funk,
            int& iter) {
  Array<double> psum("psum"), ptry("ptry");
  ralo(psum, ndim, 0);
  ralo(ptry, ndim, 0);
  iter = 0;
  sums(p, ndim, psum);
  for (;;) {
    int ilo = 1, ihi, inhi;
    if (y[0] > y[1]) {
      ihi = 1;
      inhi = 2;
    } else {
      ihi = 2;
      inhi = 1;
    }
    for (int i = 1; i <= ndim + 1; ++i) {
      // The scan meets the starting ihi again, hence the i != ihi test below. For y = 5, 3, 4 it
      // keeps vertex 1 from becoming inhi too, and ends with ihi = 1, inhi = 3, ilo = 2.
      if (y[i - 1] <= y[ilo - 1]) ilo = i;  // the last of equal lowest values
      if (y[i - 1] > y[ihi - 1]) {
        inhi = ihi;
        ihi = i;
      } else if (y[i - 1] > y[inhi - 1] && i != ihi) {
        inhi = i;
      }
    }
    double rtol =
        2.0 * std::fabs(y[ihi - 1] - y[ilo - 1]) / (std::fabs(y[ilo - 1]) + std::fabs(y[ihi - 1]));
    if (rtol < ftol || iter >= itmax) {
      tofront(p, y, ndim, ilo);
      return;
    }
    // Charges two trials in advance; the last branch gives one back when the reflection was the
    // only one.
    iter += 2;
    double ytry = amotry(p, y, psum, ptry, ndim, funk, ihi, -1.0);
    if (ytry <= y[ilo - 1]) {
      // Row ihi now holds the reflected point, so factor 2 goes further out on the same side.
      amotry(p, y, psum, ptry, ndim, funk, ihi, 2.0);
    } else if (ytry >= y[inhi - 1]) {
      // Read after the reflection, which may already have replaced ihi, so the contraction must
      // beat the better of the two.
      double ysave = y[ihi - 1];
      ytry = amotry(p, y, psum, ptry, ndim, funk, ihi, 0.5);
      if (ytry >= ysave) {
        shrink(p, y, ndim, ilo, psum, funk);
        iter += ndim;
        sums(p, ndim, psum);
      }
    } else {
      --iter;
    }
  }
}

double amotsa(Array2View<double> p, double* y, Array<double>& psum, Array<double>& ptry, int ndim,
              double* pb, double& yb, const objective& funk, int ihi, double& yhi, double fac) {
  return trialsa(p, y, psum, ptry, ndim, pb, yb, funk, ihi, yhi, fac, ambsa::tt);
}

void amebsa(Array2View<double> p, double* y, int ndim, double* pb, double& yb, double ftol,
            const objective& funk, int& iter, double temptr) {
  Array<double> psum("psum"), ptry("ptry");
  ralo(psum, ndim, 0);
  ralo(ptry, ndim, 0);
  ambsa::tt = -temptr;
  const double tt = ambsa::tt;
  sums(p, ndim, psum);
  for (;;) {
    int ilo = 1, ihi = 2;
    // Noise is drawn anew for every vertex on each pass, so the ranking can change though the
    // simplex has not, which lets the search climb out of a local minimum.
    double ylo = y[0] + fluct(tt);
    double ynhi = ylo;
    double yhi = y[1] + fluct(tt);
    if (ylo > yhi) {
      ihi = 1;
      ilo = 2;
      ynhi = yhi;
      yhi = ylo;
      ylo = ynhi;
    }
    for (int i = 3; i <= ndim + 1; ++i) {
      double yt = y[i - 1] + fluct(tt);
      if (yt <= ylo) {
        ilo = i;
        ylo = yt;
      }
      if (yt > yhi) {
        ynhi = yhi;
        ihi = i;
        yhi = yt;
      } else if (yt > ynhi) {
        ynhi = yt;
      }
    }
    double rtol = 2.0 * std::fabs(yhi - ylo) / (std::fabs(ylo) + std::fabs(yhi));
    // A budget of exactly 0 still allows a pass. The ranking is fluctuated, so the vertex moved to
    // row 1 need not have the lowest y.
    if (rtol < ftol || iter < 0) {
      tofront(p, y, ndim, ilo);
      return;
    }
    iter -= 2;
    double ytry = trialsa(p, y, psum, ptry, ndim, pb, yb, funk, ihi, yhi, -1.0, tt);
    if (ytry <= ylo) {
      trialsa(p, y, psum, ptry, ndim, pb, yb, funk, ihi, yhi, 2.0, tt);
    } else if (ytry >= ynhi) {
      // trialsa lowers yhi when it accepts the reflection, so this is the fluctuated value of the
      // present vertex ihi.
      double ysave = yhi;
      ytry = trialsa(p, y, psum, ptry, ndim, pb, yb, funk, ihi, yhi, 0.5, tt);
      if (ytry >= ysave) {
        shrink(p, y, ndim, ilo, psum, funk);
        iter -= ndim;
        sums(p, ndim, psum);
      }
    } else {
      ++iter;
    }
  }
}

}  // namespace korva
