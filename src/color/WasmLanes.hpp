#pragma once

// The vector operations the batch's lane code (ColorLanes.cpp) uses, on WebAssembly's 128-bit
// vectors, under Highway's names and with Highway's meanings, so that the same lane code, the
// same operations in the same order, runs there. Written here because Debian's Highway has no
// doubles on its WebAssembly target; only what the lane code calls is here, for two doubles a
// vector (and the floats, integers and masks that go with them).
//
// Each operation on doubles is one WebAssembly instruction rounded once to nearest, ties to
// even, as the scalar code's: WebAssembly has no fused multiply-add outside its relaxed
// instructions, which are not used.

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#define HWY_INLINE inline __attribute__((always_inline))
#define HWY_ALIGN alignas(16)
#define HWY_MAX_BYTES 16
#define HWY_HAVE_SCALABLE 0

namespace pigmavel::detail::wasm_lanes {

// A tag: N lanes of T in one 128-bit vector (the low lanes where fewer than fill it).
template <class T, std::size_t N> struct Simd {
    using T_ = T;
    static constexpr std::size_t kLanes = N;
};

template <class T> using ScalableTag = Simd<T, 16 / sizeof(T)>;
template <class T, std::size_t N> using FixedTag = Simd<T, N>;
template <class T, class D> using Rebind = Simd<T, D::kLanes>;

template <class T> struct Unsigned;
template <> struct Unsigned<double> { using type = std::uint64_t; };
template <> struct Unsigned<float> { using type = std::uint32_t; };
template <> struct Unsigned<std::int32_t> { using type = std::uint32_t; };
template <class D>
using RebindToUnsigned = Simd<typename Unsigned<typename D::T_>::type, D::kLanes>;

template <class T, std::size_t N> struct Vec128 { v128_t raw; };
// A mask: each lane all ones (true) or all zeros.
template <class T, std::size_t N> struct Mask128 { v128_t raw; };
template <class D> using Vec = Vec128<typename D::T_, D::kLanes>;
template <class D> using Mask = Mask128<typename D::T_, D::kLanes>;

template <class T, std::size_t N> constexpr std::size_t Lanes(Simd<T, N>) { return N; }

// ---- Setting, loading, storing

template <class T, std::size_t N> HWY_INLINE Vec128<T, N> Zero(Simd<T, N>) {
    return {wasm_i64x2_const(0, 0)};
}
template <std::size_t N> HWY_INLINE Vec128<double, N> Set(Simd<double, N>, double value) {
    return {wasm_f64x2_splat(value)};
}
template <std::size_t N>
HWY_INLINE Vec128<std::uint64_t, N> Set(Simd<std::uint64_t, N>, std::uint64_t value) {
    return {wasm_i64x2_splat(static_cast<std::int64_t>(value))};
}

template <std::size_t N> HWY_INLINE Vec128<double, N> Load(Simd<double, N>, const double* p) {
    return {wasm_v128_load(p)};
}
template <std::size_t N> HWY_INLINE Vec128<double, N> LoadU(Simd<double, N> d, const double* p) {
    return Load(d, p);
}
HWY_INLINE void Store(Vec128<double, 2> v, Simd<double, 2>, double* p) {
    wasm_v128_store(p, v.raw);
}
HWY_INLINE void Store(Vec128<std::int32_t, 2> v, Simd<std::int32_t, 2>, std::int32_t* p) {
    wasm_v128_store64_lane(p, v.raw, 0);
}
HWY_INLINE void StoreU(Vec128<std::uint32_t, 2> v, Simd<std::uint32_t, 2>, std::uint32_t* p) {
    wasm_v128_store64_lane(p, v.raw, 0);
}

// The even lanes of lo, then of hi; the odd lanes likewise.
template <class T>
HWY_INLINE Vec128<T, 2> ConcatEven(Simd<T, 2>, Vec128<T, 2> hi, Vec128<T, 2> lo) {
    return {wasm_i64x2_shuffle(lo.raw, hi.raw, 0, 2)};
}
template <class T> HWY_INLINE Vec128<T, 2> ConcatOdd(Simd<T, 2>, Vec128<T, 2> hi, Vec128<T, 2> lo) {
    return {wasm_i64x2_shuffle(lo.raw, hi.raw, 1, 3)};
}

// Two colours' amounts, (r0 y0 b0 r1 y1 b1), as the vectors (r0 r1), (y0 y1), (b0 b1).
HWY_INLINE void LoadInterleaved3(Simd<double, 2>, const double* p, Vec128<double, 2>& a,
                                 Vec128<double, 2>& b, Vec128<double, 2>& c) {
    const v128_t v0 = wasm_v128_load(p);
    const v128_t v1 = wasm_v128_load(p + 2);
    const v128_t v2 = wasm_v128_load(p + 4);
    a.raw = wasm_i64x2_shuffle(v0, v1, 0, 3);
    b.raw = wasm_i64x2_shuffle(v0, v2, 1, 2);
    c.raw = wasm_i64x2_shuffle(v1, v2, 0, 3);
}

// ---- Arithmetic on doubles

template <std::size_t N>
HWY_INLINE Vec128<double, N> Add(Vec128<double, N> a, Vec128<double, N> b) {
    return {wasm_f64x2_add(a.raw, b.raw)};
}
template <std::size_t N>
HWY_INLINE Vec128<double, N> Sub(Vec128<double, N> a, Vec128<double, N> b) {
    return {wasm_f64x2_sub(a.raw, b.raw)};
}
template <std::size_t N>
HWY_INLINE Vec128<double, N> Mul(Vec128<double, N> a, Vec128<double, N> b) {
    return {wasm_f64x2_mul(a.raw, b.raw)};
}
template <std::size_t N> HWY_INLINE Vec128<double, N> Abs(Vec128<double, N> v) {
    return {wasm_f64x2_abs(v.raw)};
}
// To the nearest integer, ties to even.
template <std::size_t N> HWY_INLINE Vec128<double, N> Round(Vec128<double, N> v) {
    return {wasm_f64x2_nearest(v.raw)};
}
template <std::size_t N> HWY_INLINE Vec128<double, N> Floor(Vec128<double, N> v) {
    return {wasm_f64x2_floor(v.raw)};
}

// ---- Integers

template <std::size_t N>
HWY_INLINE Vec128<std::uint64_t, N> Sub(Vec128<std::uint64_t, N> a, Vec128<std::uint64_t, N> b) {
    return {wasm_i64x2_sub(a.raw, b.raw)};
}
template <int kBits, std::size_t N>
HWY_INLINE Vec128<std::uint64_t, N> ShiftLeft(Vec128<std::uint64_t, N> v) {
    return {wasm_i64x2_shl(v.raw, kBits)};
}

// ---- Bits

template <class T, std::size_t N> HWY_INLINE Vec128<T, N> And(Vec128<T, N> a, Vec128<T, N> b) {
    return {wasm_v128_and(a.raw, b.raw)};
}
template <class T, std::size_t N> HWY_INLINE Vec128<T, N> Or(Vec128<T, N> a, Vec128<T, N> b) {
    return {wasm_v128_or(a.raw, b.raw)};
}
template <class T, class From, std::size_t N>
HWY_INLINE Vec128<T, N> BitCast(Simd<T, N>, Vec128<From, N> v) {
    return {v.raw};
}

// ---- Comparisons and masks

template <std::size_t N>
HWY_INLINE Mask128<double, N> Lt(Vec128<double, N> a, Vec128<double, N> b) {
    return {wasm_f64x2_lt(a.raw, b.raw)};
}
template <std::size_t N>
HWY_INLINE Mask128<double, N> Le(Vec128<double, N> a, Vec128<double, N> b) {
    return {wasm_f64x2_le(a.raw, b.raw)};
}
template <std::size_t N>
HWY_INLINE Mask128<std::uint64_t, N> Eq(Vec128<std::uint64_t, N> a, Vec128<std::uint64_t, N> b) {
    return {wasm_i64x2_eq(a.raw, b.raw)};
}
// Unsigned: WebAssembly compares 64-bit integers only with their signs, so both sides have the
// top bit flipped first.
template <std::size_t N>
HWY_INLINE Mask128<std::uint64_t, N> Lt(Vec128<std::uint64_t, N> a, Vec128<std::uint64_t, N> b) {
    const v128_t top = wasm_i64x2_const(INT64_MIN, INT64_MIN);
    return {wasm_i64x2_lt(wasm_v128_xor(a.raw, top), wasm_v128_xor(b.raw, top))};
}
// Neither infinite nor NaN.
template <std::size_t N> HWY_INLINE Mask128<double, N> IsFinite(Vec128<double, N> v) {
    return {wasm_f64x2_lt(wasm_f64x2_abs(v.raw), wasm_f64x2_const_splat(__builtin_inf()))};
}

template <class T, std::size_t N> HWY_INLINE Mask128<T, N> Or(Mask128<T, N> a, Mask128<T, N> b) {
    return {wasm_v128_or(a.raw, b.raw)};
}
template <class T, std::size_t N> HWY_INLINE Mask128<T, N> Not(Mask128<T, N> m) {
    return {wasm_v128_not(m.raw)};
}
// not_a & b, in Highway's order (WebAssembly's andnot is a & ~b).
template <class T, std::size_t N>
HWY_INLINE Mask128<T, N> AndNot(Mask128<T, N> notA, Mask128<T, N> b) {
    return {wasm_v128_andnot(b.raw, notA.raw)};
}
template <class T, class From, std::size_t N>
HWY_INLINE Mask128<T, N> RebindMask(Simd<T, N>, Mask128<From, N> m) {
    return {m.raw};
}
template <class T, std::size_t N> HWY_INLINE Mask128<T, N> MaskFromVec(Vec128<T, N> v) {
    return {v.raw};
}
template <class T, std::size_t N> HWY_INLINE Vec128<T, N> VecFromMask(Simd<T, N>, Mask128<T, N> m) {
    return {m.raw};
}
template <class T, std::size_t N>
HWY_INLINE Vec128<T, N> IfThenElse(Mask128<T, N> m, Vec128<T, N> yes, Vec128<T, N> no) {
    return {wasm_v128_bitselect(yes.raw, no.raw, m.raw)};
}
HWY_INLINE bool AllFalse(Simd<double, 2>, Mask128<double, 2> m) {
    return !wasm_v128_any_true(m.raw);
}
HWY_INLINE bool AllTrue(Simd<double, 2>, Mask128<double, 2> m) {
    return wasm_i64x2_all_true(m.raw);
}

// ---- Conversions

// Each double rounded to float (to nearest, ties to even), in the low two lanes. The swizzle,
// which leaves every byte where it is, keeps all four lanes of the result in use: where only
// the low two are, clang 19 splits the demotion and the promotion after it into one scalar
// conversion a lane, several times slower.
HWY_INLINE Vec128<float, 2> DemoteTo(Simd<float, 2>, Vec128<double, 2> v) {
    const v128_t same = wasm_i8x16_const(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return {wasm_i8x16_swizzle(wasm_f32x4_demote_f64x2_zero(v.raw), same)};
}
HWY_INLINE Vec128<double, 2> PromoteTo(Simd<double, 2>, Vec128<float, 2> v) {
    return {wasm_f64x2_promote_low_f32x4(v.raw)};
}
// Truncated towards zero; the lane code passes only integers within the int32 range.
HWY_INLINE Vec128<std::int32_t, 2> DemoteTo(Simd<std::int32_t, 2>, Vec128<double, 2> v) {
    return {wasm_i32x4_trunc_sat_f64x2_zero(v.raw)};
}

} // namespace pigmavel::detail::wasm_lanes
