set(BULLET_INCLUDE_DIRS "${SK_WEB_BULLET}/include/bullet")
set(BULLET_LIBRARIES "${SK_WEB_BULLET}/lib/libBulletDynamics.a" "${SK_WEB_BULLET}/lib/libBulletCollision.a"
  "${SK_WEB_BULLET}/lib/libLinearMath.a")
set(Bullet_FOUND TRUE)
set(BULLET_FOUND TRUE)
