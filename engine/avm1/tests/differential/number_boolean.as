// Number and Boolean: constructors, toString with a radix, valueOf and constants.
var n = new Number(255);
trace(n.toString(16) + " " + n.toString(2) + " " + n.toString() + " " + n.valueOf() + " " + (n + 1));
trace((-255).toString(16) + " " + (10.5).toString(8) + " " + Number("0x10") + " " + Number("12px"));
trace((Number.MAX_VALUE > 1e308) + " " + Number.MIN_VALUE + " " + Number.NaN + " " + Number.POSITIVE_INFINITY + " " +
      Number.NEGATIVE_INFINITY);
trace(Number() + " " + Number(true) + " " + Number(null) + " " + Number(undefined) + " " + Number(" 7 "));
var b = new Boolean(false);
trace(b + " " + b.valueOf() + " " + b.toString() + " " + typeof b + " " + (b ? "object is true" : "false"));
trace(Boolean("") + " " + Boolean("0") + " " + Boolean(0) + " " + Boolean(NaN) + " " + Boolean({}));
trace(1 / 0 + " " + -1 / 0 + " " + 0 / 0 + " " + 5 % 3 + " " + -5 % 3 + " " + 5.5 % 2);
trace(123456789012345680000 + " " + 0.1 + 0.2 + " " + (0.1 + 0.2) + " " + 1.5e-7 + " " + 4.35);
trace((7 & 3) + " " + (7 | 8) + " " + (7 ^ 2) + " " + (1 << 31) + " " + (-8 >> 1) + " " + (-8 >>> 28));
