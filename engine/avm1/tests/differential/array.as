// Array: every method, sort and sortOn with their options, holes and length.
var a = [3, 1, 2];
trace(a.push(4, 5) + " " + a + " " + a.pop() + " " + a.shift() + " " + a.unshift(0) + " " + a);
trace(a.slice(1) + " | " + a.slice(-2) + " | " + a.slice(1, -1) + " | " + a.slice());
trace(a.splice(1, 2, "x", "y", "z") + " | " + a);
trace(a.concat([7, 8], 9, [[10]]) + " | " + a.join("-") + " | " + a.join());
trace(a.reverse() + " " + a.length);
var b = new Array(3);
trace(b.length + " " + b + " " + new Array("3") + " " + new Array(1, 2) + " " + Array(2).length);
b[5] = "five";
trace(b.length + " " + b);
b.length = 2;
trace(b.length + " " + b);
var names = [];
var holes = [1, undefined, 3];
holes[5] = 6;
for (var i in holes) names.push(i);
names.sort();
trace(names);
trace([10, 9, 1, 100].sort() + " | " + [10, 9, 1, 100].sort(Array.NUMERIC) + " | " +
      [10, 9, 1, 100].sort(Array.NUMERIC | Array.DESCENDING));
trace(["b", "C", "a"].sort() + " | " + ["b", "C", "a"].sort(Array.CASEINSENSITIVE));
trace([3, 1, 2].sort(Array.RETURNINDEXEDARRAY) + " | " + [1, 2, 1].sort(Array.UNIQUESORT));
trace([3, 1, 2].sort(function (x, y) { return y - x; }));
var people = [{n: "bo", a: 30}, {n: "al", a: 4}, {n: "cy", a: 100}];
function names2(list) { var s = []; for (var j = 0; j < list.length; j++) s.push(list[j].n); return s.join(","); }
people.sortOn("n");
trace(names2(people));
people.sortOn("a");
trace(names2(people));
people.sortOn("a", Array.NUMERIC);
trace(names2(people));
people.sortOn("a", Array.NUMERIC | Array.DESCENDING);
trace(names2(people));
trace(people.sortOn("n", Array.RETURNINDEXEDARRAY));
trace(Array.CASEINSENSITIVE + " " + Array.DESCENDING + " " + Array.UNIQUESORT + " " +
      Array.RETURNINDEXEDARRAY + " " + Array.NUMERIC);
trace([1, [2, [3]]].toString() + " " + [null, undefined].join("+"));
