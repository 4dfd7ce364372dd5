// Real roots of a polynomial of degree one to three in closed form (Cardano's method, and the
// trigonometric form when there are three real roots). Any thread.
#pragma once

#include <vector>

// coefficients are in rising powers (c0 + c1 t + c2 t^2 + c3 t^3). A highest coefficient of at
// most 1e-6 in size is removed from the caller's list (one, once); leading coefficients that are
// then exactly zero lower the degree further without touching the list. roots is emptied and gets
// the real roots, each finite, in the order of the formulas; the answer is their number. Lists of
// other lengths give no roots.
int SolvePolynomial(std::vector<double>& coefficients, std::vector<double>& roots);
