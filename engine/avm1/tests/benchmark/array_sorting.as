// Sorting arrays: default, numeric, with a comparer and by a property.
var seed = 12345;
function next() { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; }
var numbers = [];
var records = [];
for (var i = 0; i < 5000; i++) {
  numbers.push(next() % 100000);
  records.push({key: next() % 1000, id: i});
}
var a = numbers.slice();
a.sort();
var b = numbers.slice();
b.sort(Array.NUMERIC);
var c = numbers.slice();
c.sort(function (x, y) { return x - y; });
records.sortOn("key", Array.NUMERIC);
trace(a[0] + " " + b[0] + " " + c[4999] + " " + records[0].key);
