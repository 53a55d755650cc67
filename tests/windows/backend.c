/* A backend of three functions for the loader's test under Windows: enough
 * to tell that the table was filled from this module and that a call goes
 * through it. */
#define EXPORT __declspec(dllexport)

EXPORT int GetVornOutputWidth(int* err) {
  if (err) *err = 0;
  return 4242;
}

EXPORT int GetSystemMissingValue(double* value) {
  if (value) *value = -1.5;
  return 0;
}

EXPORT int IsEndSplit(int* flag) {
  if (flag) *flag = 1;
  return 0;
}
