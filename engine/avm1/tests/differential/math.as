// Math: every function and constant.
trace(Math.abs(-3) + " " + Math.ceil(1.2) + " " + Math.floor(-1.2) + " " + Math.round(2.5) + " " +
      Math.round(-2.5) + " " + Math.round(-2.6));
trace(Math.max(1, 5) + " " + Math.min(1, 5) + " " + Math.max() + " " + Math.min() + " " + Math.max(1, NaN));
trace(Math.sqrt(16) + " " + Math.pow(2, 10) + " " + Math.pow(2, 0.5) + " " + Math.exp(1) + " " + Math.log(10));
trace(Math.sin(0) + " " + Math.cos(0) + " " + Math.tan(0) + " " + Math.atan(1) + " " + Math.atan2(1, 1) + " " +
      Math.asin(1) + " " + Math.acos(1));
trace(Math.PI + " " + Math.E + " " + Math.LN2 + " " + Math.LN10 + " " + Math.LOG2E + " " + Math.LOG10E + " " +
      Math.SQRT2 + " " + Math.SQRT1_2);
var r = Math.random();
trace((r >= 0 && r < 1) + " " + Math.abs("-4") + " " + Math.abs() + " " + Math.floor("x"));
