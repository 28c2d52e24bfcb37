; Six functions as clang-14 -O0 emits them (attribute groups left out):
;   int g; int arr[4]; void tick(void);
;   int sum3(int a, int b, int c) { return a + b + c; }
;   int counter(int x) { int y = x * 2; tick(); tick(); return y + 1; }
;   int classify(int v) { switch (v) { case 1: return 10; case 2: return 20; default: return 0; } }
;   int both(int a, int b) { return a && b; }
;   double mix(float f, double d) { return (double)(f * 2.0f) + d * 0.5; }
;   void globals(void) { g = 5; arr[1] = g; }
@g = dso_local global i32 0, align 4
@arr = dso_local global [4 x i32] zeroinitializer, align 16

declare void @tick()
declare void @waitfor(i32, i32, i32)
declare void @update_bus_access(i32, i32, i32, i32)

define dso_local i32 @sum3(i32 noundef %a, i32 noundef %b, i32 noundef %c) {
entry:
  %a.addr = alloca i32, align 4
  %b.addr = alloca i32, align 4
  %c.addr = alloca i32, align 4
  store i32 %a, i32* %a.addr, align 4
  store i32 %b, i32* %b.addr, align 4
  store i32 %c, i32* %c.addr, align 4
  %0 = load i32, i32* %a.addr, align 4
  %1 = load i32, i32* %b.addr, align 4
  %add = add nsw i32 %0, %1
  %2 = load i32, i32* %c.addr, align 4
  %add1 = add nsw i32 %add, %2
  ret i32 %add1
}

define dso_local i32 @counter(i32 noundef %x) {
entry:
  %x.addr = alloca i32, align 4
  %y = alloca i32, align 4
  store i32 %x, i32* %x.addr, align 4
  %0 = load i32, i32* %x.addr, align 4
  %mul = mul nsw i32 %0, 2
  store i32 %mul, i32* %y, align 4
  call void @tick()
  call void @tick()
  %1 = load i32, i32* %y, align 4
  %add = add nsw i32 %1, 1
  ret i32 %add
}

define dso_local i32 @classify(i32 noundef %v) {
entry:
  %retval = alloca i32, align 4
  %v.addr = alloca i32, align 4
  store i32 %v, i32* %v.addr, align 4
  %0 = load i32, i32* %v.addr, align 4
  switch i32 %0, label %sw.default [
    i32 1, label %sw.bb
    i32 2, label %sw.bb1
  ]

sw.bb:                                            ; preds = %entry
  store i32 10, i32* %retval, align 4
  br label %return

sw.bb1:                                           ; preds = %entry
  store i32 20, i32* %retval, align 4
  br label %return

sw.default:                                       ; preds = %entry
  store i32 0, i32* %retval, align 4
  br label %return

return:                                           ; preds = %sw.default, %sw.bb1, %sw.bb
  %1 = load i32, i32* %retval, align 4
  ret i32 %1
}

define dso_local i32 @both(i32 noundef %a, i32 noundef %b) {
entry:
  %a.addr = alloca i32, align 4
  %b.addr = alloca i32, align 4
  store i32 %a, i32* %a.addr, align 4
  store i32 %b, i32* %b.addr, align 4
  %0 = load i32, i32* %a.addr, align 4
  %tobool = icmp ne i32 %0, 0
  br i1 %tobool, label %land.rhs, label %land.end

land.rhs:                                         ; preds = %entry
  %1 = load i32, i32* %b.addr, align 4
  %tobool1 = icmp ne i32 %1, 0
  br label %land.end

land.end:                                         ; preds = %land.rhs, %entry
  %2 = phi i1 [ false, %entry ], [ %tobool1, %land.rhs ]
  %land.ext = zext i1 %2 to i32
  ret i32 %land.ext
}

define dso_local double @mix(float noundef %f, double noundef %d) {
entry:
  %f.addr = alloca float, align 4
  %d.addr = alloca double, align 8
  store float %f, float* %f.addr, align 4
  store double %d, double* %d.addr, align 8
  %0 = load float, float* %f.addr, align 4
  %mul = fmul float %0, 2.000000e+00
  %conv = fpext float %mul to double
  %1 = load double, double* %d.addr, align 8
  %mul1 = fmul double %1, 5.000000e-01
  %add = fadd double %conv, %mul1
  ret double %add
}

define dso_local void @globals() {
entry:
  store i32 5, i32* @g, align 4
  %0 = load i32, i32* @g, align 4
  store i32 %0, i32* getelementptr inbounds ([4 x i32], [4 x i32]* @arr, i64 0, i64 1), align 4
  ret void
}
