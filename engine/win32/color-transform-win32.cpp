// The Windows screen's colour transforms: from a calibrated RGB space or an
// ICC profile to the system's sRGB profile, which the screen keeps open
// while it is, converted by the system's colour management.
#include "engine/win32/color-transform-win32.h"

#include <icm.h>

#include <cmath>
#include <new>

#include "engine/images/image-bitmap.h"
#include "engine/win32/screen-win32.h"

struct KrColorTransform {
  // Null for a colour space the system has no transform for (sRGB itself).
  HTRANSFORM transform;
  // The source pixels are four-channel KYMC rather than xRGB.
  bool cmyk;
};

namespace {

// "PSOC", which marks a colour-space record.
constexpr DWORD kColorSpaceSignature = 0x50534F43;

// (x, y) as (x, y, 1 - x - y): a colour of luminance-free coordinates.
KrWin32Vector3 FromChromaticity(KrWin32Chromaticity c) { return {{c.x, c.y, 1 - c.x - c.y}}; }

KrWin32Vector3 Multiply(const KrWin32Matrix3 &matrix, const KrWin32Vector3 &vector) {
  KrWin32Vector3 result;
  for (int row = 0; row < 3; ++row) {
    result.v[row] = 0;
    for (int column = 0; column < 3; ++column) result.v[row] += matrix.m[row][column] * vector.v[column];
  }
  return result;
}

KrWin32Vector3 Scale(const KrWin32Vector3 &vector, float factor) {
  return {{vector.v[0] * factor, vector.v[1] * factor, vector.v[2] * factor}};
}

// 2.30 fixed point, as the system's colour-space end points are.
FXPT2DOT30 ToFixed2Dot30(float value) { return FXPT2DOT30(value * float(1 << 30)); }

}  // namespace

bool KrWin32Matrix3Invert(const KrWin32Matrix3 &matrix, KrWin32Matrix3 &r_inverse) {
  const auto &a = matrix.m;
  // The cofactors, transposed: the adjugate.
  KrWin32Matrix3 adjugate;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int r1 = (column + 1) % 3, r2 = (column + 2) % 3, c1 = (row + 1) % 3, c2 = (row + 2) % 3;
      adjugate.m[row][column] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
    }
  }
  const float determinant = a[0][0] * adjugate.m[0][0] + a[0][1] * adjugate.m[1][0] + a[0][2] * adjugate.m[2][0];
  if (determinant == 0) return false;
  for (auto &row : adjugate.m)
    for (float &value : row) value /= determinant;
  r_inverse = adjugate;
  return true;
}

bool KrWin32RgbToXyzMatrix(KrWin32Chromaticity white, KrWin32Chromaticity red, KrWin32Chromaticity green,
                           KrWin32Chromaticity blue, KrWin32Vector3 &r_white, KrWin32Matrix3 &r_matrix) {
  // The primaries' columns are scaled by S = M^-1 W, so that full red,
  // green and blue together make the white point.
  const KrWin32Vector3 columns[3] = {FromChromaticity(red), FromChromaticity(green), FromChromaticity(blue)};
  KrWin32Matrix3 primaries;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) primaries.m[row][column] = columns[column].v[row];
  KrWin32Matrix3 inverse;
  if (white.y == 0 || !KrWin32Matrix3Invert(primaries, inverse)) return false;
  const KrWin32Vector3 white_xyz = Scale(FromChromaticity(white), 1 / white.y);
  const KrWin32Vector3 scale = Multiply(inverse, white_xyz);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) primaries.m[row][column] *= scale.v[column];
  r_white = white_xyz;
  r_matrix = primaries;
  return true;
}

bool KrWin32CalibratedColorSpace(const KrColorTransformDescription &description, LOGCOLORSPACEA &r_space) {
  const auto &c = description.calibrated;
  KrWin32Vector3 white;
  KrWin32Matrix3 matrix;
  if (!KrWin32RgbToXyzMatrix({float(c.white_x), float(c.white_y)}, {float(c.red_x), float(c.red_y)},
                             {float(c.green_x), float(c.green_y)}, {float(c.blue_x), float(c.blue_y)}, white, matrix))
    return false;
  r_space = {};
  r_space.lcsSignature = kColorSpaceSignature;
  r_space.lcsVersion = 0x400;
  r_space.lcsSize = sizeof r_space;
  r_space.lcsCSType = LCS_CALIBRATED_RGB;
  r_space.lcsIntent = LCS_GM_GRAPHICS;
  CIEXYZ *const ends[3] = {&r_space.lcsEndpoints.ciexyzRed, &r_space.lcsEndpoints.ciexyzGreen,
                           &r_space.lcsEndpoints.ciexyzBlue};
  for (int column = 0; column < 3; ++column) {
    ends[column]->ciexyzX = ToFixed2Dot30(matrix.m[0][column]);
    ends[column]->ciexyzY = ToFixed2Dot30(matrix.m[1][column]);
    ends[column]->ciexyzZ = ToFixed2Dot30(matrix.m[2][column]);
  }
  // 16.16 fixed point: the file's gamma is the exponent that encoded the
  // samples, the system's the one that decodes them.
  const DWORD gamma = DWORD(uint16_t(256 / c.gamma)) << 8;
  r_space.lcsGammaRed = r_space.lcsGammaGreen = r_space.lcsGammaBlue = gamma;
  return true;
}

void KrWin32Screen::openColorProfile() {
  static char kName[] = "sRGB Color Space Profile.icm";
  PROFILE profile = {PROFILE_FILENAME, kName, sizeof kName};
  m_color_profile = OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

void KrWin32Screen::closeColorProfile() {
  if (m_color_profile != nullptr) CloseColorProfile(m_color_profile);
  m_color_profile = nullptr;
}

KrColorTransform *KrWin32Screen::createColorTransform(const KrColorTransformDescription &description) {
  if (m_color_profile == nullptr) return nullptr;
  HTRANSFORM transform = nullptr;
  bool cmyk = false;
  if (description.kind == kKrColorSpaceCalibratedRGB) {
    LOGCOLORSPACEA space;
    if (!KrWin32CalibratedColorSpace(description, space)) return nullptr;
    transform = CreateColorTransformA(&space, m_color_profile, nullptr, 0);
    if (transform == nullptr) return nullptr;
  } else if (description.kind == kKrColorSpaceICC) {
    PROFILE memory = {PROFILE_MEMBUFFER, const_cast<void *>(description.icc.bytes), description.icc.length};
    HPROFILE source = OpenColorProfileA(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (source == nullptr) return nullptr;
    PROFILEHEADER header;
    if (GetColorProfileHeader(source, &header)) {
      cmyk = header.phDataColorSpace == SPACE_CMYK;
      HPROFILE profiles[2] = {source, m_color_profile};
      DWORD intent = INTENT_RELATIVE_COLORIMETRIC;
      transform = CreateMultiProfileTransform(profiles, 2, &intent, 1, 0, 0);
    }
    CloseColorProfile(source);
    if (transform == nullptr) return nullptr;
  }
  auto *record = new (std::nothrow) KrColorTransform{transform, cmyk};
  if (record == nullptr && transform != nullptr) DeleteColorTransform(transform);
  return record;
}

bool KrWin32Screen::transformImageColors(KrColorTransform *transform, KrImageBitmap *bitmap) {
  if (transform == nullptr || transform->transform == nullptr) return false;
  return TranslateBitmapBits(transform->transform, bitmap->pixels, transform->cmyk ? BM_KYMCQUADS : BM_xRGBQUADS,
                             bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels, BM_xRGBQUADS,
                             bitmap->stride, nullptr, 0) != 0;
}

void KrWin32Screen::freeColorTransform(KrColorTransform *transform) {
  if (transform == nullptr) return;
  if (transform->transform != nullptr) DeleteColorTransform(transform->transform);
  delete transform;
}
