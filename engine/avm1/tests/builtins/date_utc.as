// Date in UTC: fields, Date.UTC and the setters, with fields out of range.
var d = new Date(Date.UTC(2000, 1, 29, 23, 59, 59, 999));
trace(d.getTime() + " " + d.getUTCFullYear() + " " + d.getUTCMonth() + " " + d.getUTCDate() + " " + d.getUTCDay());
trace(d.getUTCHours() + ":" + d.getUTCMinutes() + ":" + d.getUTCSeconds() + "." + d.getUTCMilliseconds() + " " + d.getUTCYear());
d.setUTCMonth(12, 32);
trace(d.getUTCFullYear() + " " + d.getUTCMonth() + " " + d.getUTCDate());
d.setUTCHours(-1);
trace(d.getUTCDate() + " " + d.getUTCHours());
d.setUTCFullYear(1969, 11, 31);
d.setUTCMinutes(0, 0, 0);
trace(d.getTime() + " " + (d - 0) + " " + d.valueOf());
d.setTime(-1);
trace(d.getUTCFullYear() + " " + d.getUTCMonth() + " " + d.getUTCDate() + " " + d.getUTCMilliseconds());
trace(Date.UTC(99, 0) + " " + Date.UTC(100, 0) + " " + Date.UTC(2000) + " " + Date.UTC());
var bad = new Date(NaN);
trace(bad + " " + bad.getUTCDate() + " " + bad.getTimezoneOffset());
d.setUTCSeconds();
trace(d.getTime());
//> 951868799999 2000 1 29 2
//> 23:59:59.999 100
//> 2001 1 1
//> 31 23
//> -3600000 -3600000 -3600000
//> 1969 11 31 999
//> 915148800000 -59011459200000 undefined undefined
//> Invalid Date NaN NaN
//> NaN
