// Loops and arithmetic on numbers in variables.
var sum = 0;
for (var i = 0; i < 300000; i++) {
  sum += i % 7;
  if (sum > 1000000) sum -= 1000000;
}
trace(sum);
