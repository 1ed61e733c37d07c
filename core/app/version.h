#pragma once

#include <QString>

namespace velmor::utils {

// The program's own version and comparison of version texts reported by peers.
// Comparison results: 0 not comparable, 1 equal, 2 first older, 3 first newer.

bool verinfo(int& major, int& minor, int& release, int& build);
QString verinfo(bool dotted, bool withRevision);
QString versionStr();
QString buildStr(bool withRevision);
int revision();
QString comment(bool full);
QString buildstamp();

bool verparse(const QString& text, bool dotted, int& a, int& b, int& c, int& d);
int vercomp(int& a1, int& b1, int& c1, int& d1, int a2, int b2, int c2, int d2);
int vercomp(const QString& text, bool dotted, int a, int b, int c, int d);
int vercomp(const QString& text1, bool dotted1, const QString& text2, bool dotted2);
int vercomp(const QString& text, bool dotted);

} // namespace velmor::utils
