// Not a case of its own: included by include_main.as.
function double(x) { return x * 2; }
var GREETING = "hello from the include";
